/*
 * Turns exceptions into an error box at the program's outer edge. What escapes an event handler or
 * an action is reduced to a message, given its final punctuation, decoded for display and passed
 * to the dialogs interface. The reporting functions are noexcept, so a failure while reporting
 * ends in a log line rather than in a second exception.
 */
#include "platform/qt/Application.h"

#include <QFileInfo>

#include "base/Errors.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/TextCodec.h"

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // "Disk full" gains a dot because "l" sorts after it; "Stop!" does not, as "!" is 0x21 and "."
    // is 0x2E.
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    // Starts at 1 to keep the first letter's case: "MyTool.v2.exe" is cut to "MyTool" and becomes
    // "Mytool".
    for (qsizetype i = 1; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        if (ch >= u'A' && ch <= u'Z') name[i] = QChar(static_cast<char16_t>(ch + (u'a' - u'A')));
    }
    return name;
}

QString CurrentApplicationTitle() {
    // An error can be reported before the application object exists, when Qt has no file path to
    // give.
    if (QCoreApplication::instance() == nullptr) return QString();
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

std::string ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void ShowErrorBox(IDialogs& dialogs, const std::string& message) noexcept {
    try {
        const std::string text = ErrorBoxText(message);
        dialogs.ShowError(ToDisplay(text, DetectTextMode(text)), CurrentApplicationTitle());
    } catch (...) {
        // The box itself failed (out of memory, a broken dialog): nothing more can be shown.
        qCritical("DazIrever: could not show the error box for: %s", message.c_str());
    }
}

void ShowExceptionBox(IDialogs& dialogs, const std::exception_ptr& error) noexcept {
    std::string message;
    try {
        // Copying the message may itself throw, which would terminate the program if it left this
        // noexcept function.
        message = ExceptionMessage(error);
    } catch (...) {
        message = "Unknown error";
    }
    ShowErrorBox(dialogs, message);
}

bool RunReportingErrors(IDialogs& dialogs, const std::function<void()>& action) noexcept {
    try {
        action();
        return true;
    } catch (...) {
        ShowExceptionBox(dialogs, std::current_exception());
        return false;
    }
}

TApplication::TApplication(int& argc, char** argv, IDialogs& dialogs)
    : QApplication(argc, argv), FDialogs(dialogs) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowExceptionBox(FDialogs, std::current_exception());
    }
    return false;
}

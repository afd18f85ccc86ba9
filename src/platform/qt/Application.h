#pragma once
// TApplication: the application object with the program's top-level error handler. An exception
// that ends a command, escaping any event handler, is caught here and shown in the error box; no
// exception ever reaches Qt's event loop. Code that catches an error itself shows the same box
// with ShowErrorBox or ShowExceptionBox.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

class IDialogs;

// The error box's text: message, with "." appended when its last byte sorts after "." (compared
// as unsigned bytes); the empty message stays empty.
std::string ErrorBoxText(std::string_view message);

// The application title from the executable's path: its file name up to the first ".", with
// every ASCII letter after the first in lower case ("Dazirever" for ".../DazIrever").
QString ApplicationTitle(const QString& executablePath);

// The title of the running program (ApplicationTitle of its executable); empty before the
// application object exists.
QString CurrentApplicationTitle();

// The text of an exception: Exception::Message() for ours (NUL bytes included), what() for other
// standard exceptions, "Unknown error" for anything else.
std::string ExceptionMessage(const std::exception_ptr& error);

// Shows the error box for message (bytes; shown as UTF-8 when valid, else Windows-1252):
// ErrorBoxText(message), error icon, captioned with the application title. Never throws.
void ShowErrorBox(IDialogs& dialogs, const std::string& message) noexcept;

// ShowErrorBox with ExceptionMessage(error).
void ShowExceptionBox(IDialogs& dialogs, const std::exception_ptr& error) noexcept;

// Runs action; when it throws, shows the error box and returns false.
bool RunReportingErrors(IDialogs& dialogs, const std::function<void()>& action) noexcept;

class TApplication final : public QApplication {
    Q_OBJECT

public:
    // dialogs shows the error boxes; it must outlive the application object.
    TApplication(int& argc, char** argv, IDialogs& dialogs);

    // Delivers the event; any exception it raises is shown in the error box and the event
    // counts as not handled.
    bool notify(QObject* receiver, QEvent* event) override;

    IDialogs& Dialogs() const { return FDialogs; }

private:
    IDialogs& FDialogs;
};

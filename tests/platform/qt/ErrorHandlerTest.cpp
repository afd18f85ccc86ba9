// The top-level error handler: the error box's text and caption rules, and TApplication catching
// every exception that escapes an event handler so that the event loop goes on.

#include <QtTest>
#include <QtWidgets>

#include <stdexcept>
#include <string>

#include "PlatformTests.h"
#include "base/Errors.h"
#include "platform/Registry.h"
#include "platform/qt/Application.h"
#include "support/ScriptedDialogs.h"

// Feeds messages and thrown exceptions to the error handling and compares the error boxes that
// result. The tests share one TScriptedDialogs, the same object the running TApplication was made
// with, so a box shown while an event is delivered can be read back through CallsOf. The event
// tests let a handler or slot throw and then look at the recorded calls, while the others call the
// text, title and reporting functions directly. The application object must exist before
// RunErrorHandlerTests is called.
Q_DECLARE_METATYPE(std::string)

namespace {

// An object whose every custom event runs the action it was given.
class TThrowingObject : public QObject {
public:
    std::function<void()> Action;
    int Handled = 0;

protected:
    // Other event types go to QObject unchanged. When Action throws, the final return is never
    // reached and the exception leaves through Qt's event delivery.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        // Counted before Action runs, so an event that throws is counted too and Action can tell
        // which event it is in: the first one sees 1.
        ++Handled;
        if (Action) Action();
        return true;
    }
};

}  // namespace

class ErrorHandlerTest : public QObject {
    Q_OBJECT

public:
    explicit ErrorHandlerTest(TScriptedDialogs& dialogs) : FDialogs(dialogs) {}

private slots:
    // Qt Test calls this before each test function and each data row, so the call counts below
    // cover the current case alone.
    void init() { FDialogs.Reset(); }

    // The rows fit one rule: a period is added when the last byte, taken as unsigned, is above
    // 0x2E, the period itself. So "/" (0x2F) and "7" (0x37) get one, while ")" (0x29), "-" (0x2D)
    // and a blank (0x20) do not.
    void errorBoxText_data() {
        QTest::addColumn<std::string>("message");
        QTest::addColumn<std::string>("shown");
        using std::string_literals::operator""s;
        QTest::newRow("letter") << "Cannot open file a.ini"s
                                << "Cannot open file a.ini."s;
        QTest::newRow("period") << "Stream write error."s
                                << "Stream write error."s;
        QTest::newRow("closing parenthesis") << "List index out of bounds (3)"s
                                             << "List index out of bounds (3)"s;
        QTest::newRow("apostrophe") << "'x' is not a valid boolean value"s
                                    << "'x' is not a valid boolean value."s;
        QTest::newRow("quote of an empty text") << "''"s
                                                << "''"s;
        QTest::newRow("exclamation mark") << "boom!"s
                                          << "boom!"s;
        QTest::newRow("hyphen (0x2D)") << "a-"s
                                       << "a-"s;
        QTest::newRow("slash (0x2F)") << "a/"s
                                      << "a/."s;
        QTest::newRow("digit") << "code 7"s
                               << "code 7."s;
        QTest::newRow("blank") << "a "s
                               << "a "s;
        // 0xE9 is negative where char is signed. It must be compared as 233 to count as above the
        // period.
        QTest::newRow("high byte sorts after") << "caf\xE9"s
                                               << "caf\xE9."s;
        // The s suffix keeps the length at two bytes. As a plain C string the text would end
        // before the NUL, and its last byte would be the letter.
        QTest::newRow("NUL at the end") << "a\0"s
                                        << "a\0"s;
        QTest::newRow("empty") << ""s
                               << ""s;
    }

    void errorBoxText() {
        QFETCH(std::string, message);
        QFETCH(std::string, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    // The title is the file name after the last slash, cut at its first dot, with the letters A to
    // Z after the first character made lower case.
    void applicationTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("program") << "/usr/bin/DazIrever"
                                 << "Dazirever";
        QTest::newRow("with extension") << "C:/Tools/DazIrever.exe"
                                        << "Dazirever";
        // The dot in the folder name a.b does not count. The name DAZ.IREVER.bin is cut to DAZ,
        // then folded to Daz.
        QTest::newRow("first dot ends it") << "/opt/a.b/DAZ.IREVER.bin"
                                           << "Daz";
        QTest::newRow("first letter kept") << "/x/dazIrever"
                                           << "dazirever";
        QTest::newRow("digits and marks") << "/x/A1B-C_D"
                                          << "A1b-c_d";
        QTest::newRow("only ASCII folds")
            << QStringLiteral(u"/x/\u00C4B\u00C4") << QStringLiteral(u"\u00C4b\u00C4");
        // The first dot is also the first character, so nothing is left for the title.
        QTest::newRow("hidden file") << "/x/.DazIrever"
                                     << "";
        QTest::newRow("bare name") << "TESTS"
                                   << "Tests";
    }

    void applicationTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    // The caption of every error box is the running program's title (its first letter is kept).
    void currentTitleIsTheTestProgram() {
        // This depends on the name of the test executable. Renaming it breaks this check and the
        // caption checks in the other tests.
        QCOMPARE(CurrentApplicationTitle(), QStringLiteral("platform_tests"));
    }

    // The kind numbers select the cases of the switch in sentEventErrorIsShown, so both lists must
    // change together.
    void sentEventErrorIsShown_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("our error") << 0 << "Cannot open file /tmp/a.ini.";
        QTest::newRow("standard error") << 1 << "boom!";
        QTest::newRow("conversion error") << 2 << "'yes' is not a valid boolean value.";
        QTest::newRow("anything else") << 3 << "Unknown error.";
        QTest::newRow("single-byte path") << 4 << QStringLiteral(u"Cannot open file caf\u00E9.");
        QTest::newRow("NUL inside our message") << 5 << QStringLiteral(u"a\u0000b.");
    }

    void sentEventErrorIsShown() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        TThrowingObject target;
        target.Action = [kind] {
            using std::string_literals::operator""s;
            switch (kind) {
                case 0:
                    throw EFOpenError("/tmp/a.ini");
                case 1:
                    throw std::runtime_error("boom!");
                case 2:
                    throw EConvertError("'yes' is not a valid boolean value");
                case 3:
                    // An int carries no message to show, so the box falls back to a fixed text.
                    throw 42;
                case 4:
                    // The lone byte E9 is not valid UTF-8, yet the box must show it as the letter
                    // U+00E9 and not as a replacement character.
                    throw EFOpenError("caf\xE9");
                default:
                    throw Exception("a\0b"s);
            }
        };
        QEvent event(QEvent::User);
        // sendEvent delivers within this call, so the box is already recorded when it returns. The
        // result is false because the exception cut the handler off before it could return true.
        QCOMPARE(QCoreApplication::sendEvent(&target, &event), false);
        const auto errors = FDialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, shown);
        QCOMPARE(errors[0].Caption, QStringLiteral("platform_tests"));
        QCOMPARE(errors[0].Icon, TMsgIcon::Error);
    }

    // A posted event that throws does not end the event loop: later events are still handled.
    void eventLoopGoesOnAfterAnError() {
        TThrowingObject target;
        target.Action = [&target] {
            // Only the first event throws. The second finds Handled at 2 and ends normally, which
            // leaves exactly one error box.
            if (target.Handled == 1) throw EWriteError();
        };
        // postEvent takes ownership of the event, so it must be on the heap, unlike the stack
        // event given to sendEvent.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        bool timerRan = false;
        // The lambda runs only from the event loop, so its flag shows that the loop still turns
        // after the throw.
        QTimer::singleShot(0, [&] { timerRan = true; });
        QTRY_VERIFY(timerRan);
        QCOMPARE(target.Handled, 2);
        const auto errors = FDialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, QStringLiteral("Stream write error."));
    }

    // A slot that throws when a button is clicked is reported like any other handler.
    void slotErrorIsShown() {
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked,
                         [] { throw ERegistryException("Failed to set data for 'Application'"); });
        button.show();
        // The click delivers a press and a release. The slot is called directly during the
        // release, so its exception passes through the button's own code before it is caught.
        QTest::mouseClick(&button, Qt::LeftButton);
        const auto errors = FDialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, QStringLiteral("Failed to set data for 'Application'"));
    }

    // The result tells whether the action ran to its end: true with no dialog of any kind, false
    // after an exception has been shown in the dialogs passed in.
    void runReportingErrors() {
        bool ran = false;
        QVERIFY(RunReportingErrors(FDialogs, [&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(FDialogs.Calls().empty());
        QVERIFY(!RunReportingErrors(FDialogs, [] { throw EStringListError(5); }));
        const auto errors = FDialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, QStringLiteral("List index out of bounds (5)"));
        QCOMPARE(errors[0].Caption, QStringLiteral("platform_tests"));
    }

    void showErrorBoxForOwnCatch() {
        ShowErrorBox(FDialogs, "Cannot create file /ro/x.ini");
        // An exception already caught can be handed over as a pointer. Its message gets the same
        // closing period as the plain text above.
        ShowExceptionBox(FDialogs, std::make_exception_ptr(std::logic_error("bad state")));
        const auto errors = FDialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(2));
        QCOMPARE(errors[0].Text, QStringLiteral("Cannot create file /ro/x.ini."));
        QCOMPARE(errors[1].Text, QStringLiteral("bad state."));
    }

private:
    TScriptedDialogs& FDialogs;
};

// appDialogs must be the object the TApplication uses. With another one, boxes from the event
// tests would be recorded elsewhere and the counts here would be zero.
int RunErrorHandlerTests(int argc, char** argv, TScriptedDialogs& appDialogs) {
    ErrorHandlerTest test(appDialogs);
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorHandlerTest.moc"

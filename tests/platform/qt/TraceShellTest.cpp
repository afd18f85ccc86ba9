// The trace sinks and the shell: what reaches Qt's logging and when, and that a program is
// started with the document path as exactly one untouched argument.

#include <QtTest>

#include <QLoggingCategory>
#include <QProcess>

#include <cstring>

#include <string>
#include <vector>

#include "PlatformTests.h"
#include "platform/Trace.h"
#include "platform/qt/QtTrace.h"
#include "platform/qt/Shell.h"
#include "support/RecordingShell.h"
#include "support/RecordingTraceSink.h"

namespace {

// Captures what the trace sink logs, runs this program again as a probe under chosen logging
// rules, and starts a real script to see which arguments reach it. TLogCapture installs a category
// filter and a message handler that work through the globals below, then puts the old ones back
// when it ends. The probe covers the rules read from the environment, while the capture covers the
// exact messages and their category. The probe needs a running application object, since it asks
// it for the path of the executable.
struct TLogged {
    QString Category;
    QString Text;
};

// Points to the list of the living TLogCapture. It is null when there is none, and CaptureMessage
// then drops the text.
std::vector<TLogged>* gLogged = nullptr;
bool gTraceOn = false;
QLoggingCategory::CategoryFilter gPreviousFilter = nullptr;

void CaptureMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (gLogged != nullptr) gLogged->push_back({QString::fromLatin1(context.category), text});
}

// Switches the trace category as a logging rule would.
void TraceFilter(QLoggingCategory* category) {
    // The earlier filter goes first, so other categories keep their usual settings and the lines
    // below have the last word on the trace category. It is still null while the first capture is
    // being installed, as Qt already runs the new filter before installFilter returns the old one.
    if (gPreviousFilter != nullptr) gPreviousFilter(category);
    if (std::strcmp(category->categoryName(), "dazirever.trace") == 0) {
        category->setEnabled(QtInfoMsg, gTraceOn);
        category->setEnabled(QtDebugMsg, gTraceOn);
    }
}

// Captures what is logged while it lives, with the trace category on or off.
class TLogCapture {
public:
    // Only one capture may live at a time. A nested one would get TraceFilter back as the previous
    // filter, and TraceFilter would then call itself without end.
    explicit TLogCapture(bool traceOn) {
        gLogged = &Logged;
        // Must be set before installFilter, which applies the filter at once to the categories
        // already registered.
        gTraceOn = traceOn;
        gPreviousFilter = QLoggingCategory::installFilter(TraceFilter);
        FPrevious = qInstallMessageHandler(CaptureMessage);
    }
    ~TLogCapture() {
        qInstallMessageHandler(FPrevious);
        QLoggingCategory::installFilter(gPreviousFilter);
        // Logged is destroyed right after this body, so the global must not go on pointing to it.
        gLogged = nullptr;
    }
    std::vector<TLogged> Logged;

private:
    QtMessageHandler FPrevious = nullptr;
};

// What the trace probe (this program started with --trace-probe) writes to stderr under rules.
QString RunTraceProbe(const QString& rules) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Rules inherited from the tester's own environment would decide the result. With the variable
    // removed, empty rules mean Qt's defaults.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty()) environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    probe.setProcessEnvironment(environment);
    // With this single argument, main sends one message through the sink and returns before any
    // test runs, so the child does not start further children.
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trace-probe")});
    if (!probe.waitForFinished(60000)) return QStringLiteral("<probe did not finish>");
    return QString::fromUtf8(probe.readAllStandardError());
}

}  // namespace

class TraceShellTest : public QObject {
    Q_OBJECT

private slots:
    void recordingSinkKeepsOrder() {
        TRecordingTraceSink sink;
        sink.Clear();
        sink.Send("Load file a.ini");
        // The length of 8 covers six characters, the byte E9 and the NUL. Without it the string
        // would end before the NUL.
        sink.Send(std::string("bytes \xE9\0", 8));
        sink.Clear();
        QCOMPARE(sink.ClearCount(), 2);
        QCOMPARE(sink.Messages(),
                 (std::vector<std::string>{"Load file a.ini", std::string("bytes \xE9\0", 8)}));
        // Clear is recorded as an entry and removes nothing: clear, two messages, clear makes
        // four, with the clears at 0 and 3. Only Reset empties the sink.
        QCOMPARE(sink.Entries().size(), std::size_t(4));
        QVERIFY(sink.Entries()[0].IsClear);
        QVERIFY(sink.Entries()[3].IsClear);
        sink.Reset();
        QVERIFY(sink.Entries().empty());
    }

    // Off unless Qt's logging rules switch it on (entries can hold secrets).
    void qtTraceIsSwitchedByLoggingRules() {
        const QString byDefault = RunTraceProbe(QString());
        QVERIFY2(!byDefault.contains(QStringLiteral("probe message")), qPrintable(byDefault));
        const QString switchedOn = RunTraceProbe(QStringLiteral("dazirever.trace=true"));
        QVERIFY2(switchedOn.contains(QStringLiteral("probe message")), qPrintable(switchedOn));
        // The dashes come from the Clear call the probe makes before its message.
        QVERIFY(switchedOn.contains(QStringLiteral("-----")));
        const QString switchedOff = RunTraceProbe(QStringLiteral("dazirever.trace=false"));
        QVERIFY(!switchedOff.contains(QStringLiteral("probe message")));
    }

    void qtTraceWritesNothingWhenOff() {
        TLogCapture capture(false);
        TQtTraceSink sink;
        sink.Clear();
        sink.Send("secret=value");
        QVERIFY(capture.Logged.empty());
    }

    void qtTraceWhenSwitchedOn() {
        TLogCapture capture(true);
        TQtTraceSink sink;
        sink.Clear();
        sink.Send("Found [host] in Section [server]");
        sink.Send("caf\xE9");
        // Clear logs one line of its own and each Send logs one, which makes three.
        QCOMPARE(capture.Logged.size(), std::size_t(3));
        for (const TLogged& entry : capture.Logged) {
            QCOMPARE(entry.Category, QStringLiteral("dazirever.trace"));
        }
        QVERIFY(capture.Logged[0].Text.startsWith(QStringLiteral("-----")));
        QCOMPARE(capture.Logged[1].Text, QStringLiteral("Found [host] in Section [server]"));
        // The lone byte E9 is not valid UTF-8 and must be logged as the letter it stands for in
        // single-byte text.
        QCOMPARE(capture.Logged[2].Text, QStringLiteral(u"caf\u00E9"));
    }

    void recordingShell() {
        TRecordingShell shell;
        shell.OpenProgram("/usr/bin/editor", "/tmp/a b.ini");
        shell.OpenAddress(QStringLiteral("https://dazirever.example.org"));
        QCOMPARE(shell.Programs().size(), std::size_t(1));
        QCOMPARE(shell.Programs()[0].Program, std::string("/usr/bin/editor"));
        QCOMPARE(shell.Programs()[0].DocumentPath, std::string("/tmp/a b.ini"));
        QCOMPARE(shell.Addresses(),
                 std::vector<QString>{QStringLiteral("https://dazirever.example.org")});
    }

    // The program gets the path as its one argument; quotes, blanks, ";" and "$(...)" in it are
    // plain characters, because no shell sees them.
    void programGetsThePathAsOneArgument() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString outPath = dir.filePath(QStringLiteral("args.txt"));
        const QString scriptPath = dir.filePath(QStringLiteral("my editor.sh"));
        QFile script(scriptPath);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes the argument count and the first argument to a temporary name and then
        // renames it. args.txt therefore appears only when complete, and the wait below cannot end
        // on a half-written file.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1.tmp'\n"
                                    "mv '%1.tmp' '%1'\n")
                         .arg(outPath)
                         .toUtf8());
        // The script must be closed before it is started: its text has to be on disk, and Linux
        // refuses to run a file that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // No such file is made; only the text of the path matters. If a shell read it, the quotes
        // would vanish and the touch command would run.
        const std::string document =
            dir.filePath(QStringLiteral("odd \"name\"; $(touch pwned) 'x'.ini")).toStdString();

        TQtShell shell;
        shell.OpenProgram(scriptPath.toStdString(), document);
        // The script runs as a separate process, so its result is waited for, up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(outPath), 20000);
        QFile out(outPath);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = out.readAll().split('\n');
        // The output is "1", the path and a final line break, which splits into three parts with
        // the last one empty. Two are needed for the indexes below.
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines[0], QByteArray("1"));
        QCOMPARE(lines[1].toStdString(), document);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }
};

int RunTraceShellTests(int argc, char** argv) {
    TraceShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TraceShellTest.moc"

// Start-up: the global options store and file association, the application object with its
// error handler, the main window and the event loop. Closing the main window ends the program.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <string>
#include <vector>

#include "editor/DazIreverForm.h"
#include "ini/EngineVersion.h"
#include "platform/AppPaths.h"
#include "platform/SignalCleanup.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtTrace.h"
#include "platform/qt/Shell.h"
#include "settings/Association.h"
#include "settings/Options.h"

namespace {

// --version and --help print and end the program before anything is created (no window, no
// Options.ini). Any other argument stays the file to open as before, even one that begins
// with "-"; only words that begin with "-" are looked at.
void AnswerInformationOptions(int argc, char** argv) {
    bool dashed = false;
    for (int i = 1; i < argc; ++i)
        dashed = dashed || argv[i][0] == '-';
    if (!dashed) return;
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromStdString(std::string(ProgramVersion())));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Daz Irever: edit ini files by sections."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The INI file to open."),
                                 QStringLiteral("[FILE]"));
    // An unknown option is no error here: it is a file name.
    if (!parser.parse(QCoreApplication::arguments())) return;
    if (parser.isSet(version)) parser.showVersion();  // both print and exit with status 0
    if (parser.isSet(help)) parser.showHelp(0);
}

}  // namespace

int main(int argc, char** argv) {
    AnswerInformationOptions(argc, argv);
    // A save cut off by the session's end or a kill request leaves no temporary file behind.
    InstallSignalCleanup({SIGTERM, SIGHUP});
    CreateGlobalOptions();
    CreateGlobalAssociation();
    int result = 0;
    {
        TQtDialogs dialogs;
        TApplication application(argc, argv, dialogs);
        TQtTraceSink trace;
        TQtShell shell;
        TEditorEnvironment environment;
        environment.AppDir = SettingsDir();
        // The arguments as bytes, exactly as the shell passed them.
        for (int i = 1; i < argc; ++i)
            environment.Arguments.emplace_back(argv[i]);
        environment.Dialogs = &dialogs;
        environment.Trace = &trace;
        environment.Shell = &shell;
        TfrmDazIrever window(environment);
        frmDazIrever = &window;
        window.show();
        result = application.exec();
    }
    DestroyGlobalAssociation();
    DestroyGlobalOptions();
    return result;
}

// Start-up: the global options store and file association, the application object with its
// error handler, the main window and the event loop. Closing the main window ends the program.
#include <string>
#include <vector>

#include "editor/DazIreverForm.h"
#include "platform/AppPaths.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/QtTrace.h"
#include "platform/Shell.h"
#include "settings/Association.h"
#include "settings/Options.h"

int main(int argc, char** argv) {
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

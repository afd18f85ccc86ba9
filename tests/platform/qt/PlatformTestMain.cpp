// platform_tests: the Qt side of the platform layer. The application object is our own
// TApplication, so that its error handler is exercised by the events the tests send.

#include <QtTest>

#include <cstring>

#include "PlatformTests.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtTrace.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    // A child run by the trace tests: sends through the Qt trace sink under the logging rules of
    // its environment, and ends.
    if (argc == 2 && std::strcmp(argv[1], "--trace-probe") == 0) {
        TQtTraceSink sink;
        sink.Clear();
        sink.Send("probe message");
        return 0;
    }
    TScriptedDialogs appDialogs;
    TApplication app(argc, argv, appDialogs);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    int status = 0;
    status |= RunTextCodecTests(argc, argv);
    status |= RunErrorHandlerTests(argc, argv, appDialogs);
    status |= RunDialogsTests(argc, argv);
    status |= RunTraceShellTests(argc, argv);
    return status;
}

#pragma once
// A main window under test: its own settings folder, scripted dialogs, a recorded trace and
// shell, a registry store of its own, and the global options store made for it.

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "editor/DazIreverForm.h"
#include "platform/Trace.h"
#include "platform/qt/Shell.h"
#include "settings/Association.h"
#include "settings/Options.h"
#include "support/RecordingShell.h"
#include "support/RecordingTraceSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

class TEditorFixture {
public:
    TEditorFixture() {
        CreateGlobalOptions();
        FAssociation =
            std::make_unique<TAssociation>("/opt/dazirever/DazIrever", FDir.File("registry.txt"));
    }
    ~TEditorFixture() {
        Window.reset();
        DestroyGlobalOptions();
    }
    TEditorFixture(const TEditorFixture&) = delete;
    TEditorFixture& operator=(const TEditorFixture&) = delete;

    // Creates and shows the window with the given command-line arguments.
    TfrmDazIrever& Start(std::vector<std::string> arguments = {}) {
        TEditorEnvironment environment;
        environment.AppDir = FDir.Path() + "/";
        environment.Arguments = std::move(arguments);
        environment.Dialogs = &Dialogs;
        environment.Trace = &Trace;
        environment.Shell = &Shell;
        environment.Association = FAssociation.get();
        Window = std::make_unique<TfrmDazIrever>(environment);
        // Most window tests pin the editor's own save format; those about keeping the layout
        // (the program's default) say so.
        if (EditorFormat) IniOptions->KeepLayout = false;
        Window->show();
        QApplication::setActiveWindow(Window.get());
        (void)QTest::qWaitForWindowActive(Window.get());
        return *Window;
    }

    // A file in the fixture's folder (which is also the program's settings folder).
    std::string File(const std::string& name) const { return FDir.File(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(File(name), bytes);
        return File(name);
    }
    const std::string& Dir() const { return FDir.Path(); }

    template <typename T>
    T* Find(const char* name) const {
        return Window->findChild<T*>(name);
    }

    // Whether Start turns "Keep comments and layout" off, whatever Options.ini says.
    bool EditorFormat = true;
    TScriptedDialogs Dialogs;
    TRecordingTraceSink Trace;
    TRecordingShell Shell;
    std::unique_ptr<TfrmDazIrever> Window;

private:
    TTempDir FDir;
    std::unique_ptr<TAssociation> FAssociation;
};

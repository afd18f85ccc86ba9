// The real main window (offscreen) on huge files, one user step at a time. Each step is timed
// once, from the command to the window being ready for the next input (events processed and a
// repaint done), because that is how long the window is frozen:
//   big.ini     100,000,000 bytes in 10-key sections: open, search for a text that is nowhere,
//               edit a value, save, edit, save keeping the layout; then the peak RSS so far
//   deep.ini    one section of 1,000,000 entries: open, raw text view on, back to the grid
//   line.ini    one entry of 10,000,000 bytes: open, find a text in it, raw text view on, back
//               to the grid, cell editor, edit, save
//   name.ini    a section name of 10,000,000 bytes: open, find a text in it, save
//   sections.ini  1,000,000 empty sections: open, search for a text that is nowhere, save
// Usage: window_bench [FOLDER]  (the files are made in FOLDER, default a temporary folder)

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "IniGenerator.h"
#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "editor/WindowDriver.h"  // from tests/: drives the window as a user does
#include "platform/Trace.h"
#include "platform/qt/Shell.h"
#include "settings/Options.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"

namespace {

// Runs action and waits until the window has handled its events and painted itself.
double Step(const std::function<QWidget*()>& window, const char* file, const char* what,
            const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    QApplication::processEvents();
    window()->repaint();
    QApplication::processEvents();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("%-12s %-48s %8.0f ms\n", file, what, ms);
    std::fflush(stdout);
    return ms;
}

// The process's peak resident set size in bytes (VmHWM), 0 where the system does not say.
double PeakRss() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    }
    return 0;
}

void WriteFile(const std::string& path, const std::function<void(std::ofstream&)>& write) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    write(out);
}

class TBench {
public:
    explicit TBench(const std::string& dir) : FDir(dir) {
        CreateGlobalOptions();
        FEnvironment.AppDir = dir + "/";
        FEnvironment.Dialogs = &FDialogs;
        FEnvironment.Trace = &FTrace;
        FEnvironment.Shell = &FShell;
    }
    ~TBench() { DestroyGlobalOptions(); }

    void Run(const char* name, const std::function<void(TfrmDazIrever&)>& steps) {
        const std::string path = FDir + "/" + name;
        FEnvironment.Arguments = {path};
        std::unique_ptr<TfrmDazIrever> window;
        Step([&] { return window.get(); }, name, "open (read, list the sections, show the first)",
             [&] {
                 window = std::make_unique<TfrmDazIrever>(FEnvironment);
                 window->resize(1000, 700);
                 window->show();
                 QApplication::setActiveWindow(window.get());
             });
        steps(*window);
        FDialogs.AnswerMessage(TMsgResult::No);
        window.reset();
    }

    void Find(TfrmDazIrever& window, const QString& text) {
        FDialogs.AnswerModal([text](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edtFind")->setText(text);
            dialog.findChild<QPushButton*>("btnOk")->click();
        });
        window.findChild<QAction*>("actSearchFind")->trigger();
    }

private:
    std::string FDir;
    TScriptedDialogs FDialogs;
    TNullTraceSink FTrace;
    TRecordingShell FShell;
    TEditorEnvironment FEnvironment;
};

void EditFirstValue(TfrmDazIrever& window) {
    const TWindowDriver ui(window);
    ui.EditCell(1, 1, "edited");
    ui.FocusSections();
}

void OpenAndCloseCellEditor(TfrmDazIrever& window) {
    const TWindowDriver ui(window);
    ui.ClickCell(1, 1);
    ui.Key(Qt::Key_F2);
    ui.Key(Qt::Key_Escape);
    ui.FocusSections();
}

void Save(TfrmDazIrever& window) {
    TWindowDriver(window).Key(Qt::Key_S, Qt::ControlModifier);
}

void Switch(TfrmDazIrever& window) {
    window.findChild<QToolButton*>("btnSwitchEditor")->click();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "dazirever-window-bench";
    std::filesystem::create_directories(dir);

    TIniShape big;
    NamedShape("big", big);
    WriteFile((dir / "big.ini").string(), [&](std::ofstream& out) {
        GenerateIni(big, kDefaultSeed, [&](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
    });
    WriteFile((dir / "deep.ini").string(), [](std::ofstream& out) {
        out << "[Deep]\r\n";
        for (int i = 0; i < 1000000; ++i)
            out << "key" << i << "=value " << i << "\r\n";
    });
    WriteFile((dir / "line.ini").string(), [](std::ofstream& out) {
        out << "[Line]\r\nk=" << std::string(10000000, 'x') << "\r\n";
    });

    WriteFile((dir / "name.ini").string(), [](std::ofstream& out) {
        out << "[" << std::string(10000000, 'n') << "]\r\nk=v\r\n";
    });

    WriteFile((dir / "sections.ini").string(), [](std::ofstream& out) {
        for (int i = 0; i < 1000000; ++i)
            out << "[section " << i << "]\r\n";
    });

    TBench bench(dir.string());
    bench.Run("big.ini", [&](TfrmDazIrever& window) {
        Step([&] { return &window; }, "big.ini", "search for a text that is nowhere",
             [&] { bench.Find(window, "no such text anywhere"); });
        Step([&] { return &window; }, "big.ini", "edit a value", [&] { EditFirstValue(window); });
        Step([&] { return &window; }, "big.ini", "save", [&] { Save(window); });
        IniOptions->KeepLayout = true;
        Step([&] { return &window; }, "big.ini", "edit a value", [&] { EditFirstValue(window); });
        Step([&] { return &window; }, "big.ini", "save keeping the layout", [&] { Save(window); });
        IniOptions->KeepLayout = false;
        const double size = static_cast<double>(std::filesystem::file_size(dir / "big.ini"));
        std::printf("%-12s peak RSS %.0f MB = %.2f x the file's size\n", "big.ini", PeakRss() / 1e6,
                    PeakRss() / size);
    });
    bench.Run("deep.ini", [&](TfrmDazIrever& window) {
        Step([&] { return &window; }, "deep.ini", "raw text view on", [&] { Switch(window); });
        Step([&] { return &window; }, "deep.ini", "back to the grid", [&] { Switch(window); });
    });
    bench.Run("line.ini", [&](TfrmDazIrever& window) {
        Step([&] { return &window; }, "line.ini", "find a text in the 10 MB value",
             [&] { bench.Find(window, "xxx"); });
        Step([&] { return &window; }, "line.ini", "raw text view on", [&] { Switch(window); });
        Step([&] { return &window; }, "line.ini", "back to the grid", [&] { Switch(window); });
        Step([&] { return &window; }, "line.ini", "cell editor on the 10 MB value, Escape",
             [&] { OpenAndCloseCellEditor(window); });
        Step([&] { return &window; }, "line.ini", "edit the value",
             [&] { EditFirstValue(window); });
        Step([&] { return &window; }, "line.ini", "save", [&] { Save(window); });
    });
    bench.Run("name.ini", [&](TfrmDazIrever& window) {
        Step([&] { return &window; }, "name.ini", "find a text in the 10 MB name",
             [&] { bench.Find(window, "nnn"); });
        Step([&] { return &window; }, "name.ini", "save", [&] { Save(window); });
    });
    bench.Run("sections.ini", [&](TfrmDazIrever& window) {
        Step([&] { return &window; }, "sections.ini", "search for a text that is nowhere",
             [&] { bench.Find(window, "no such text anywhere"); });
        Step([&] { return &window; }, "sections.ini", "save", [&] { Save(window); });
    });
    if (argc <= 1) std::filesystem::remove_all(dir);
    return 0;
}

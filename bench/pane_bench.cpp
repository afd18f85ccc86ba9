// Google Benchmark cases for the editor's panes at scale, on the offscreen platform:
//   GridFill        a section's lines shown in the key/value grid, as the window's FillValues
//                   builds the rows (first value per name) and hands them to the grid at once
//   RenameLike      a section's lines moved to a new name, as the sections pane's rename does
//   WriteBackLike   a section replaced by a list of lines, as the raw text view's write-back does
//   FindNextStep    one Find Next through the real main window, in a section where every entry
//                   matches; the time of a step must not grow with the section's size
// Each case runs on one section of 10,000, 100,000 and 1,000,000 entries: time per item that stays
// flat across the three sizes means linear time overall.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "IniGenerator.h"
#include "editor/DazIreverForm.h"
#include "editor/ValueListEditor.h"
#include "ini/MemIniFile.h"
#include "platform/Trace.h"
#include "platform/qt/Shell.h"
#include "settings/Options.h"
#include "support/RecordingShell.h"
#include "support/ScriptedDialogs.h"

namespace {

// One document per size, made once: a single section of `entries` generated lines.
const TMemIniFile& Deep(std::int64_t entries) {
    static std::map<std::int64_t, std::unique_ptr<TMemIniFile>> documents;
    std::unique_ptr<TMemIniFile>& document = documents[entries];
    if (!document) {
        TIniShape shape;
        shape.Sections = 1;
        shape.KeysPerSection = static_cast<std::uint64_t>(entries);
        document = TMemIniFile::CreateForPath(std::string());
        document->LoadFromText(GenerateIniText(shape));
    }
    return *document;
}

TStringList FirstSectionLines(const TMemIniFile& document) {
    TStringList names;
    document.GetSectionNames(names);
    TStringList lines;
    document.GetSectionLines(names[0], lines);
    return lines;
}

void GridFill(benchmark::State& state) {
    const TStringList lines = FirstSectionLines(Deep(state.range(0)));
    TValueListEditor grid;
    grid.resize(600, 400);
    for (auto _ : state) {
        TStringList rows;
        rows.Reserve(lines.Count());
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string_view name = lines.NameOf(i);
            if (lines.IndexOfKey(name) == i) {
                rows.AddFrom(lines, i);
            } else {
                std::string row(name);
                row += '=';
                row += lines.ValueOf(name);
                rows.Add(row);
            }
        }
        grid.SetStrings(std::move(rows));
        grid.SetSelection(1, 1, 1, 1);
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * lines.Count());
}

void RenameLike(benchmark::State& state) {
    const TMemIniFile& source = Deep(state.range(0));
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = TMemIniFile::CreateForPath(std::string());
        document->LoadFromText(source.SaveToText());
        TStringList names;
        document->GetSectionNames(names);
        const std::string oldName(names[0]);
        state.ResumeTiming();
        TStringList lines;
        document->GetSectionLines(oldName, lines);
        document->EraseSection(oldName);
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string_view name = lines.NameOf(i);
            document->WriteString("Renamed", name, lines.ValueOf(name));
        }
        count = lines.Count();
        benchmark::DoNotOptimize(document->SectionCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void WriteBackLike(benchmark::State& state) {
    const TMemIniFile& source = Deep(state.range(0));
    const TStringList memo = FirstSectionLines(source);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = TMemIniFile::CreateForPath(std::string());
        document->LoadFromText(source.SaveToText());
        TStringList names;
        document->GetSectionNames(names);
        const std::string section(names[0]);
        state.ResumeTiming();
        document->EraseSection(section);
        for (int i = 0; i < memo.Count(); ++i) {
            const std::string_view name = memo.NameOf(i);
            document->WriteString(section, name, memo.ValueOf(name));
        }
        benchmark::DoNotOptimize(document->SectionCount());
    }
    state.SetItemsProcessed(state.iterations() * memo.Count());
}

// The real main window on a file of one section whose every entry matches "e": each Find Next
// moves to the next entry.
void FindNextStep(benchmark::State& state) {
    const std::int64_t entries = state.range(0);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dazirever-bench-" + std::to_string(entries));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "deep.ini").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "[Deep]\r\n";
        for (std::int64_t i = 0; i < entries; ++i)
            out << "key" << i << "=value " << i << "\r\n";
    }
    CreateGlobalOptions();
    TScriptedDialogs dialogs;
    TNullTraceSink trace;
    TRecordingShell shell;
    TEditorEnvironment environment;
    environment.AppDir = dir.string() + "/";
    environment.Arguments = {path};
    environment.Dialogs = &dialogs;
    environment.Trace = &trace;
    environment.Shell = &shell;
    {
        TfrmDazIrever window(environment);
        window.resize(800, 600);
        window.show();
        dialogs.AnswerModal([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edtFind")->setText("e");
            dialog.findChild<QCheckBox*>("chkSection")->setChecked(false);
            dialog.findChild<QCheckBox*>("chkKey")->setChecked(false);
            dialog.findChild<QPushButton*>("btnOk")->click();
        });
        window.findChild<QAction*>("actSearchFind")->trigger();
        QAction* findNext = window.findChild<QAction*>("actSearchFindNext");
        for (auto _ : state) {
            findNext->trigger();
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["status"] = window.StatusText(0).startsWith("Found") ? 1 : 0;
    }
    DestroyGlobalOptions();
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(GridFill)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenameLike)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBackLike)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindNextStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

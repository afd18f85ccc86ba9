// Google Benchmark cases for the INI engine: load, save, look-ups, in-place writes, and the
// loops the editor runs over whole sections. The data comes from IniGenerator (fixed seed),
// written once into a temporary folder ($DAZ_BENCH_DIR when set).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "IniGenerator.h"
#include "base/TextRules.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "ini/StringList.h"

namespace {

// The values are indexes into TBenchFiles::FPaths, so they must follow the order of the names in
// its constructor. They also serve as the benchmarks' arguments.
enum TShapeArg { Wide = 0, Deep = 1 };

// Owns both strings, so a reference stays usable after the document and the lists it was sampled
// from are gone, as BM_LoadEdit needs.
struct TKeyRef {
    std::string Section;
    std::string Key;
};

class TBenchFiles {
public:
    TBenchFiles() {
        const char* fixed = std::getenv("DAZ_BENCH_DIR");
        if (fixed != nullptr && *fixed != '\0') {
            // A folder named by the user is created when needed but not marked as owned, so its
            // input files survive the run and the next run reuses them.
            FDir = fixed;
            std::filesystem::create_directories(FDir);
        } else {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "dazbench-XXXXXX").string();
            // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds
            // the real folder name afterwards.
            if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            FDir = pattern;
            FOwned = true;
        }
        for (const char* name : {"wide", "deep"}) {
            TIniShape shape;
            NamedShape(name, shape);
            const std::string path = FDir + "/" + name + ".ini";
            // Presence alone decides: an existing file is neither compared nor rewritten. After a
            // change to the generator or to a shape, delete the files in a fixed folder, or the
            // old data is measured.
            if (!std::filesystem::exists(path)) {
                std::FILE* out = std::fopen(path.c_str(), "wb");
                if (out == nullptr) throw std::runtime_error("cannot write " + path);
                GenerateIni(shape, kDefaultSeed, [out](std::string_view piece) {
                    std::fwrite(piece.data(), 1, piece.size(), out);
                });
                std::fclose(out);
            }
            FPaths.push_back(path);
        }
    }
    // Removes the saved output in either case, but the folder only when this object made it. The
    // error_code overloads report failures without throwing, which matters in a destructor.
    ~TBenchFiles() {
        std::error_code ignored;
        std::filesystem::remove(Output(), ignored);
        if (FOwned) std::filesystem::remove_all(FDir, ignored);
    }
    TBenchFiles(const TBenchFiles&) = delete;
    TBenchFiles& operator=(const TBenchFiles&) = delete;

    const std::string& Path(int shape) const { return FPaths[static_cast<std::size_t>(shape)]; }
    // One path shared by the saving benchmarks; each save replaces the one before.
    std::string Output() const { return FDir + "/out.ini"; }
    std::int64_t Size(int shape) const {
        return static_cast<std::int64_t>(std::filesystem::file_size(Path(shape)));
    }

private:
    std::string FDir;
    bool FOwned = false;
    std::vector<std::string> FPaths;
};

const TBenchFiles& Files() {
    // Built on the first call and destroyed at normal program exit. A run that selects only
    // benchmarks with generated sections therefore never writes the large files.
    static const TBenchFiles files;
    return files;
}

const char* ShapeName(int shape) {
    return shape == Wide ? "wide" : "deep";
}

// count existing (section, key) pairs, spread over the document, the same every run.
std::vector<TKeyRef> SampleKeys(const TMemIniFile& doc, std::size_t count) {
    TStringList sections;
    doc.GetSectionNames(sections);
    // The fixed seed and a plain modulo give the same picks with any standard library; the results
    // of std::uniform_int_distribution may differ between libraries.
    std::mt19937_64 random(42);
    std::vector<TKeyRef> refs;
    TStringList keys;
    std::string lastSection;
    // Needs a document with at least one named key, as the loop ends only when count pairs are
    // found. Picks are made with replacement, so a pair can appear twice.
    while (refs.size() < count) {
        const auto s = static_cast<int>(random() % static_cast<std::uint64_t>(sections.Count()));
        const std::string section(sections[s]);
        // Lists the keys again only when the section changes. In the deep file each draw hits the
        // same section, so its 1,000,000 keys are listed once, not once per sample.
        if (section != lastSection) {
            doc.GetSectionKeys(section, keys);
            lastSection = section;
        }
        if (keys.Count() == 0) continue;
        const auto k = static_cast<int>(random() % static_cast<std::uint64_t>(keys.Count()));
        if (keys[k].empty()) continue;
        refs.push_back({section, std::string(keys[k])});
    }
    return refs;
}

// A section of n generated lines, as the document stores them, in a document of its own.
TStringList SectionLines(std::int64_t n) {
    // One section and no byte target make the generator name the section "Data", the name asked
    // for below. With n over 1,000 the keys are also numbered and so distinct.
    const std::string text = GenerateIniText({1, static_cast<std::uint64_t>(n), 0});
    TMemIniFile doc("");
    doc.LoadFromText(text);
    TStringList lines;
    doc.GetSectionLines("Data", lines);
    return lines;
}

void BM_Load(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const std::string& path = Files().Path(shape);
    for (auto _ : state) {
        // The document lives inside the loop, so the time covers its destruction as well as the
        // load.
        TMemIniFile doc(path);
        benchmark::DoNotOptimize(doc.SectionCount());
    }
    state.SetLabel(ShapeName(shape));
    state.SetBytesProcessed(state.iterations() * Files().Size(shape));
}
BENCHMARK(BM_Load)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

// Saves doc to the output file once an iteration.
void SaveEachIteration(benchmark::State& state, int shape, TMemIniFile& doc) {
    // Set before the loop, so that saving leaves the generated input alone; other benchmarks read
    // the same file.
    doc.ChangePath(Files().Output(), false);
    for (auto _ : state)
        doc.Save();
    state.SetLabel(ShapeName(shape));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.TextSize()));
}

void BM_Save(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    SaveEachIteration(state, shape, doc);
}
BENCHMARK(BM_Save)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

void BM_SaveToText(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveToText());
    state.SetLabel(ShapeName(shape));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(doc.TextSize()));
}
BENCHMARK(BM_SaveToText)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

// A keep-layout save to a file: every section written as its stretch of the text read, and one
// section (the middle one) rewritten line by line after an edit of one of its values.
void BM_SaveKeepLayout(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    doc.SetKeepLayout(true);
    // Integer division gives index 50,000 for 100,000 sections and 0 for a single one. The name is
    // copied because the document is edited below.
    const std::string section(doc.SectionName(doc.SectionCount() / 2));
    TStringList keys;
    doc.GetSectionKeys(section, keys);
    // The edit is made once, before timing starts, so each iteration saves the same edited
    // document.
    if (keys.Count() > 0) doc.WriteString(section, keys[0], "edited");
    SaveEachIteration(state, shape, doc);
}
BENCHMARK(BM_SaveKeepLayout)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

// The reference for the edit session below: open and save, nothing else.
void BM_LoadSave(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    // Opening, redirecting, saving and destroying happen in each iteration, as in BM_LoadEdit with
    // save, so the difference between the two is the cost of the edits and look-ups.
    for (auto _ : state) {
        TMemIniFile doc(Files().Path(shape));
        doc.ChangePath(Files().Output(), false);
        doc.Save();
    }
    state.SetLabel(ShapeName(shape));
}
BENCHMARK(BM_LoadSave)->Arg(Wide)->Arg(Deep)->Unit(benchmark::kMillisecond);

// Open, 1,000 WriteString on existing keys, 1,000 GetString, save (range(1) = 1), or without
// the save (range(1) = 0).
void BM_LoadEdit(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    const bool save = state.range(1) != 0;
    // Sampling uses a temporary document outside the timed loop. The iterations open their own, so
    // none starts with anything the sampling built up.
    const std::vector<TKeyRef> refs = SampleKeys(TMemIniFile(Files().Path(shape)), 1000);
    for (auto _ : state) {
        TMemIniFile doc(Files().Path(shape));
        for (const TKeyRef& ref : refs)
            doc.WriteString(ref.Section, ref.Key, "edited value");
        for (const TKeyRef& ref : refs) {
            benchmark::DoNotOptimize(doc.GetString(ref.Section, ref.Key, ""));
        }
        if (save) {
            doc.ChangePath(Files().Output(), false);
            doc.Save();
        }
    }
    state.SetLabel(std::string(ShapeName(shape)) + (save ? " +save" : " no save"));
}
BENCHMARK(BM_LoadEdit)
    ->Args({Wide, 1})
    ->Args({Deep, 1})
    ->Args({Wide, 0})
    ->Args({Deep, 0})
    ->Unit(benchmark::kMillisecond);

void BM_GetString(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    const std::vector<TKeyRef> refs = SampleKeys(doc, 4096);
    benchmark::DoNotOptimize(doc.GetString(refs[0].Section, refs[0].Key, ""));  // builds indexes
    std::size_t i = 0;
    for (auto _ : state) {
        // 4096 is a power of two, so the mask wraps the counter: 4095 is followed by 0. A change
        // to the sample count must change the mask too.
        const TKeyRef& ref = refs[i++ & 4095];
        benchmark::DoNotOptimize(doc.GetString(ref.Section, ref.Key, ""));
    }
    state.SetLabel(ShapeName(shape));
}
BENCHMARK(BM_GetString)->Arg(Wide)->Arg(Deep);

void BM_GetStringMissing(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    const std::vector<TKeyRef> refs = SampleKeys(doc, 4096);
    benchmark::DoNotOptimize(doc.GetString(refs[0].Section, refs[0].Key, ""));  // builds indexes
    std::size_t i = 0;
    for (auto _ : state) {
        const TKeyRef& ref = refs[i++ & 4095];
        // The section exists but the key cannot: generated keys contain no blanks. The search
        // therefore gets as far as the keys of a real section before it fails.
        benchmark::DoNotOptimize(doc.GetString(ref.Section, "no such key", ""));
    }
    state.SetLabel(ShapeName(shape));
}
BENCHMARK(BM_GetStringMissing)->Arg(Wide)->Arg(Deep);

void BM_WriteStringExisting(benchmark::State& state) {
    const int shape = static_cast<int>(state.range(0));
    TMemIniFile doc(Files().Path(shape));
    const std::vector<TKeyRef> refs = SampleKeys(doc, 4096);
    const std::string values[2] = {"first value", "second, longer value"};
    benchmark::DoNotOptimize(doc.GetString(refs[0].Section, refs[0].Key, ""));  // builds indexes
    std::size_t i = 0;
    for (auto _ : state) {
        const TKeyRef& ref = refs[i & 4095];
        // i >> 12 grows by one per pass over the 4096 pairs: writes 0 to 4095 use the first value,
        // 4096 to 8191 the second. A pair thus gets text of another length on the next pass, not
        // the value it already has.
        doc.WriteString(ref.Section, ref.Key, values[(i >> 12) & 1]);
        ++i;
    }
    state.SetLabel(ShapeName(shape));
}
BENCHMARK(BM_WriteStringExisting)->Arg(Wide)->Arg(Deep);

// The editor's loop over a list of lines: one WriteString per line into section.
void WriteLines(TMemIniFile& doc, std::string_view section, const TStringList& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        // The section is passed by name for each line, so finding it again is part of the measured
        // cost.
        doc.WriteString(section, NameOfLine(line), ValueOfLine(line));
    }
}

// The editor's write of a list into a section: WriteString per line, into a new section.
void BM_WriteListIntoSection(benchmark::State& state) {
    const TStringList lines = SectionLines(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can destroy it while the clock is paused. A plain local
        // would be destroyed at the end of the loop body, with the clock running.
        auto doc = std::make_unique<TMemIniFile>("");
        state.ResumeTiming();
        WriteLines(*doc, "Target", lines);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    // Uses the number of lines really held, not range(0), because the list need not have exactly
    // one line per requested entry.
    state.SetComplexityN(lines.Count());
    state.SetItemsProcessed(state.iterations() * lines.Count());
}
BENCHMARK(BM_WriteListIntoSection)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The raw-text write-back: EraseSection, then WriteString per line of the section's text.
void BM_EraseAndRewriteSection(benchmark::State& state) {
    const TStringList lines = SectionLines(state.range(0));
    // Same shape and default seed as in SectionLines, so the loaded section is the one the lines
    // came from.
    const std::string text = GenerateIniText({1, static_cast<std::uint64_t>(state.range(0)), 0});
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TMemIniFile>("");
        doc->LoadFromText(text);
        state.ResumeTiming();
        // Only the erase and the rewrite are timed; building, loading and destroying the document
        // fall in the pauses.
        doc->EraseSection("Data");
        WriteLines(*doc, "Data", lines);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(lines.Count());
    state.SetItemsProcessed(state.iterations() * lines.Count());
}
BENCHMARK(BM_EraseAndRewriteSection)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_GetSectionLines(benchmark::State& state) {
    TMemIniFile doc(Files().Path(Deep));
    // Declared outside the loop, so the list is reused between iterations and its count is still
    // there for the item rate.
    TStringList lines;
    for (auto _ : state) {
        doc.GetSectionLines("Data", lines);
        benchmark::DoNotOptimize(lines.Count());
    }
    state.SetItemsProcessed(state.iterations() * lines.Count());
}
BENCHMARK(BM_GetSectionLines)->Unit(benchmark::kMillisecond);

// The grid's fill: for each line of a fresh copy, its name and the value found by that name.
void BM_FillValues(benchmark::State& state) {
    const TStringList lines = SectionLines(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy per iteration, so nothing that look-ups may leave behind in the list can
        // speed up the next round.
        auto copy = std::make_unique<TStringList>(lines);
        state.ResumeTiming();
        for (int i = 0; i < copy->Count(); ++i) {
            const std::string_view name = copy->NameOf(i);
            benchmark::DoNotOptimize(copy->ValueOf(name));
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(lines.Count());
    state.SetItemsProcessed(state.iterations() * lines.Count());
}
// The sizes grow tenfold to expose the cost of a look-up: a scan from the top for each name would
// take about 100 times as long per step instead of 10.
BENCHMARK(BM_FillValues)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Undo steps: a section of n entries renamed as the editor renames it (ReplaceSectionLines: its
// lines written anew under the new name) while a journal records, then undone and redone. Reports
// each phase's time and what the step keeps, as a multiple of the section's bytes in the file.
void BM_RenameUndoRedo(benchmark::State& state) {
    const std::string text = GenerateIniText({1, static_cast<std::uint64_t>(state.range(0)), 0});
    using TClock = std::chrono::steady_clock;
    const auto ms = [](TClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    double rename = 0;
    double undo = 0;
    double redo = 0;
    double keptAfterRename = 0;
    double keptAfterUndo = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<TMemIniFile>("");
        doc->LoadFromText(text);
        TDocumentJournal journal;
        const auto start = TClock::now();
        doc->SetJournal(&journal);
        {
            // The inner block frees the list before the next clock reading, so this counts as part
            // of the rename. Otherwise it would be freed after the last reading and be missing
            // from the figures.
            TStringList lines;
            doc->GetSectionLines("Data", lines);
            doc->ReplaceSectionLines("Data", "Renamed", lines);
        }
        // Detached before Undo and Redo, so the document is not recording into the journal that is
        // changing it. It also keeps no pointer to the journal, which is destroyed first.
        doc->SetJournal(nullptr);
        const auto renamed = TClock::now();
        // Overwritten in each iteration, so the last one is reported, while the phase times are
        // summed and averaged.
        keptAfterRename = static_cast<double>(journal.Bytes());
        journal.Undo(*doc);
        const auto undone = TClock::now();
        keptAfterUndo = static_cast<double>(journal.Bytes());
        journal.Redo(*doc);
        const auto redone = TClock::now();
        rename += ms(renamed - start);
        undo += ms(undone - renamed);
        redo += ms(redone - undone);
        // Only the span from the rename to the end of the redo counts as the iteration; loading
        // the text and destroying the document stay out.
        state.SetIterationTime(std::chrono::duration<double>(redone - start).count());
        benchmark::DoNotOptimize(doc->SectionCount());
    }
    const auto runs = static_cast<double>(state.iterations());
    const double sectionBytes = static_cast<double>(text.size());
    state.counters["rename_ms"] = rename / runs;
    state.counters["undo_ms"] = undo / runs;
    state.counters["redo_ms"] = redo / runs;
    // A ratio: 2.0 means that the step keeps twice as many bytes as the section's text has.
    state.counters["step_x_section_after_rename"] = keptAfterRename / sectionBytes;
    state.counters["step_x_section_after_undo"] = keptAfterUndo / sectionBytes;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenameUndoRedo)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One value edit in the 1,000,000-entry section: the step keeps the old line only.
void BM_ValueEditStep(benchmark::State& state) {
    // One document serves all iterations: each edit is undone before the next, so it does not
    // drift away from the loaded text.
    TMemIniFile doc(Files().Path(Deep));
    const std::vector<TKeyRef> keys = SampleKeys(doc, 1000);
    std::size_t kept = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        TDocumentJournal journal;
        doc.SetJournal(&journal);
        // The counter moves on here, so the first round edits key 0 with "edited value 1". The
        // remainder is used because 1,000 is not a power of two.
        const TKeyRef& ref = keys[i++ % keys.size()];
        doc.WriteString(ref.Section, ref.Key, "edited value " + std::to_string(i));
        doc.SetJournal(nullptr);
        journal.Undo(doc);
        // Read after the undo, not after the edit; the counter reports the last iteration's
        // figure.
        kept = journal.Bytes();
    }
    state.counters["step_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_ValueEditStep);

}  // namespace

// Expands to main, so it must stand outside the namespace. It runs the registered cases and
// accepts the library's options, such as --benchmark_filter.
BENCHMARK_MAIN();

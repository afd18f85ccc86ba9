// Google Benchmark cases for Replace All against the Find walk, over every value of the
// generated "big" file (10-key sections up to 100,000,000 bytes; $DAZ_BENCH_DIR/big.ini, made
// once when it is not there). Each case reads the file before it is timed:
//   FindWalk            one search walk testing every value for a text found nowhere (what
//                       Find Next does between two matches that far apart)
//   ReplaceAllNone      Replace All of that same text: every value tested, nothing changed
//   ReplaceAllMany      Replace All of "e" by "E": most values change, each line replaced in
//                       place and journalled, as the window's Replace All does
//   ReplaceAllSome      Replace All of "/" by "\" (the paths among the values), journalled
//   ReplaceAllRegex     Replace All of the regular expression "$" by "~": every value changes

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "IniGenerator.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "search/Replace.h"
#include "search/SearchCursor.h"
#include "search/SearchFlags.h"
#include "search/TextPattern.h"

namespace {

const std::string& BigFile() {
    static const std::string path = [] {
        const char* fixed = std::getenv("DAZ_BENCH_DIR");
        std::string dir;
        if (fixed != nullptr && *fixed != '\0') {
            dir = fixed;
        } else {
            dir = (std::filesystem::temp_directory_path() / "dazbench-replace").string();
        }
        std::filesystem::create_directories(dir);
        const std::string file = dir + "/big.ini";
        if (!std::filesystem::exists(file)) {
            TIniShape shape;
            NamedShape("big", shape);
            std::FILE* out = std::fopen(file.c_str(), "wb");
            if (out == nullptr) throw std::runtime_error("cannot write " + file);
            GenerateIni(shape, kDefaultSeed, [out](std::string_view piece) {
                std::fwrite(piece.data(), 1, piece.size(), out);
            });
            std::fclose(out);
        }
        return file;
    }();
    return path;
}

TSearchFlags ValuesOnly(const char* find, const char* replacement, bool regex) {
    TSearchFlags flags = InitSearchFlags();
    flags.InSection = false;
    flags.InKey = false;
    flags.FindText = find;
    flags.ReplaceText = replacement;
    flags.Regex = regex;
    std::string error;
    flags.Pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    if (!flags.Pattern) throw std::runtime_error(error);
    return flags;
}

constexpr const char* kNowhere = "no value holds this";

void BM_FindWalk(benchmark::State& state) {
    const TSearchFlags flags = ValuesOnly(kNowhere, "", false);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TMemIniFile>(BigFile());
        TStringList sections;
        doc->GetSectionNames(sections);
        TSearchCursor cursor;
        cursor.Start();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cursor.SearchNext(flags, *doc, 1, sections));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

// Counters: the occurrences, and of the last run the milliseconds of planning (every value
// tested, every result checked) and of applying (lines changed in place and journalled).
void ReplaceAllCase(benchmark::State& state, const TSearchFlags& flags) {
    using TClock = std::chrono::steady_clock;
    const auto ms = [](TClock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    int occurrences = 0;
    double planned = 0;
    double applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<TMemIniFile>(BigFile());
        doc->SetKeepLayout(true);
        auto journal = std::make_unique<TDocumentJournal>();
        doc->SetJournal(journal.get());
        state.ResumeTiming();
        const TClock::time_point start = TClock::now();
        const TReplacePlan plan = PlanReplaceAll(*doc, flags, *flags.Pattern);
        const TClock::time_point middle = TClock::now();
        ApplyReplace(*doc, plan);
        planned = ms(middle - start);
        applied = ms(TClock::now() - middle);
        occurrences = plan.Occurrences;
        state.PauseTiming();
        doc->SetJournal(nullptr);
        journal.reset();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["occurrences"] = occurrences;
    state.counters["plan_ms"] = planned;
    state.counters["apply_ms"] = applied;
}

void BM_ReplaceAllNone(benchmark::State& state) {
    ReplaceAllCase(state, ValuesOnly(kNowhere, "x", false));
}
BENCHMARK(BM_ReplaceAllNone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllMany(benchmark::State& state) {
    ReplaceAllCase(state, ValuesOnly("e", "E", false));
}
BENCHMARK(BM_ReplaceAllMany)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllSome(benchmark::State& state) {
    ReplaceAllCase(state, ValuesOnly("/", "\\", false));
}
BENCHMARK(BM_ReplaceAllSome)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllRegex(benchmark::State& state) {
    ReplaceAllCase(state, ValuesOnly("$", "~", true));
}
BENCHMARK(BM_ReplaceAllRegex)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

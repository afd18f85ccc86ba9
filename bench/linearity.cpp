// Checks that reading, looking up and writing take time linear in the input's size, for any
// input: each input is repeated up to 64 KiB, 256 KiB, 1 MiB and 4 MiB, and the time per byte
// at 4 MiB is compared with the time per byte at 1 MiB (quadratic time shows as 4x there; from
// 64 KiB, which fits the caches, memory-bound inputs also grow 3 to 5x, also printed).
//   linearity FILE|FOLDER...      times every input (a folder: every file in it, e.g. a fuzz
//                                 corpus); prints the inputs whose time per byte grows most
//                                 from 1 MiB to 4 MiB, and exits 1 when one grows over 2x
//   linearity collide N OUT       writes a file whose N keys and N section names hash into a
//                                 narrow run of slots of this process's lookup tables: what a
//                                 hostile file would do against a hash that every process
//                                 computes alike. Time it with the next form, in another run.
//   linearity time FILE...        the time per byte of each file as it is
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/TextRules.h"
#include "ini/MemIniFile.h"
#include "platform/Random.h"

namespace {

// Load, the first lookups (they build the indexes of the names and of one section's keys), a
// lookup of every key of that section, write, and read the written text again.
double Work(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    TMemIniFile ini("");
    ini.LoadFromText(text);
    TStringList names;
    ini.GetSectionNames(names);
    if (!names.Empty()) {
        const std::string section(names[names.Count() - 1]);
        TStringList keys;
        ini.GetSectionKeys(section, keys);
        std::size_t found = 0;
        for (int i = 0; i < keys.Count(); ++i)
            found += ini.GetString(section, keys[i], "").size();
        for (int i = 0; i < names.Count(); i += 1 + names.Count() / 1000)
            found += ini.GetString(names[i], "k", "").size();
        if (found == static_cast<std::size_t>(-1)) std::puts("");
    }
    TMemIniFile again("");
    again.LoadFromText(ini.SaveToText());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

std::string Repeat(const std::string& unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    return text;
}

struct TResult {
    std::string Name;
    double SmallNsPerByte = 0;   // at 64 KiB
    double MiddleNsPerByte = 0;  // at 1 MiB
    double LargeNsPerByte = 0;   // at 4 MiB
    double Growth() const { return LargeNsPerByte / std::max(MiddleNsPerByte, 1e-3); }
    double GrowthFromSmall() const { return LargeNsPerByte / std::max(SmallNsPerByte, 1e-3); }
};

TResult Measure(const std::string& name, const std::string& unit) {
    TResult result{name};
    const std::size_t small = std::size_t{64} << 10;
    const std::size_t large = std::size_t{4} << 20;
    // A first run at the largest size grows the heap, so that every size finds its memory
    // mapped already (main keeps the allocator from giving it back).
    Work(Repeat(unit, large));
    for (const std::size_t size : {small, std::size_t{256} << 10, std::size_t{1} << 20, large}) {
        const std::string text = Repeat(unit, size);
        // The best of three, so that one interruption does not count as growth.
        double best = 1e30;
        for (int run = 0; run < 3; ++run)
            best = std::min(best, Work(text));
        const double nsPerByte = best * 1e9 / static_cast<double>(text.size());
        if (size == small) result.SmallNsPerByte = nsPerByte;
        if (size == (std::size_t{1} << 20)) result.MiddleNsPerByte = nsPerByte;
        if (size == large) result.LargeNsPerByte = nsPerByte;
    }
    return result;
}

// Texts of about 12 bytes whose hashes fall into one run of 1/1024 of the slots of a table of
// `capacity` slots (tables have a power-of-two size of at least twice the entries).
std::vector<std::string> Colliding(int count, std::size_t capacity) {
    std::vector<std::string> texts;
    const std::size_t window = std::max<std::size_t>(capacity / 1024, 1);
    for (long long i = 0; static_cast<int>(texts.size()) < count; ++i) {
        std::string text("k");
        text += std::to_string(i);
        if ((FoldedHash(text, ProcessHashSeed()) & (capacity - 1)) < window)
            texts.push_back(std::move(text));
    }
    return texts;
}

int Collide(int count, const std::string& out) {
    std::size_t capacity = 16;
    while (capacity < static_cast<std::size_t>(count) * 2)
        capacity *= 2;
    const std::vector<std::string> texts = Colliding(count, capacity);
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    for (const std::string& text : texts)
        file << '[' << text << "]\n";
    file << "[keys]\n";
    for (const std::string& text : texts)
        file << text << "=v\n";
    return file ? 0 : 1;
}

}  // namespace

static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "collide") return Collide(std::atoi(argv[2]), argv[3]);
    if (argc >= 3 && std::string(argv[1]) == "time") {
        for (int i = 2; i < argc; ++i) {
            const std::string text = ReadAll(argv[i]);
            std::printf(
                "  %-48s %10zu B  %8.2f ns/B\n", argv[i], text.size(),
                Work(text) * 1e9 / static_cast<double>(std::max<std::size_t>(text.size(), 1)));
        }
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: linearity FILE|FOLDER... | linearity collide N OUT\n");
        return 2;
    }
    // Freed memory stays in the heap: otherwise large sizes pay for fresh pages at every run
    // and small ones do not, which reads as growth.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                inputs.push_back(entry.path());
        } else {
            inputs.push_back(argv[i]);
        }
    }
    std::vector<TResult> results;
    for (const auto& path : inputs) {
        const std::string unit = ReadAll(path);
        if (unit.empty()) continue;
        results.push_back(Measure(path.filename().string(), unit));
    }
    std::sort(results.begin(), results.end(),
              [](const TResult& a, const TResult& b) { return a.Growth() > b.Growth(); });
    std::printf(
        "%zu inputs; the largest growth of time per byte from 1 MiB to 4 MiB "
        "(64 KiB / 1 MiB / 4 MiB):\n",
        results.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(results.size(), 5); ++i) {
        const TResult& r = results[i];
        std::printf("  %-44s %7.2f / %7.2f / %7.2f ns/B  %.2fx (%.2fx from 64 KiB)\n",
                    r.Name.c_str(), r.SmallNsPerByte, r.MiddleNsPerByte, r.LargeNsPerByte,
                    r.Growth(), r.GrowthFromSmall());
    }
    double worstFromSmall = 0;
    for (const TResult& r : results)
        worstFromSmall = std::max(worstFromSmall, r.GrowthFromSmall());
    std::printf("largest growth from 64 KiB to 4 MiB: %.2fx\n", worstFromSmall);
    return !results.empty() && results[0].Growth() > 2 ? 1 : 0;
}

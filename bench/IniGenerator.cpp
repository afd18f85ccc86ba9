/*
 * Builds INI text from a shape and a seed. GenerateIni loops over sections and entries, and a
 * buffering writer turns each step into text, taking its choices from one random stream. Full
 * buffers go to the caller's sink during the run; the rest goes out when the writer is destroyed
 * at the end of GenerateIni. Because the choices share one stream, adding, removing or reordering
 * a single draw changes the text after it for the same seed.
 */
#include "IniGenerator.h"

#include <array>

namespace {

// Each word must start with a lower-case ASCII letter, since Word capitalises by arithmetic. None
// holds a digit or '_', so section names that end in '_' and a different index stay distinct.
constexpr std::array<std::string_view, 64> kWords{
    "font",     "size",   "name",    "path",    "window",  "width",   "height",  "left",
    "top",      "color",  "enabled", "timeout", "retry",   "count",   "server",  "port",
    "user",     "last",   "recent",  "file",    "cache",   "dir",     "mode",    "level",
    "log",      "lang",   "theme",   "backup",  "editor",  "toolbar", "visible", "state",
    "max",      "min",    "version", "update",  "check",   "proxy",   "host",    "address",
    "encoding", "format", "scale",   "index",   "item",    "value",   "option",  "filter",
    "sort",     "order",  "column",  "row",     "history", "session", "auto",    "save",
    "interval", "title",  "profile", "device",  "driver",  "buffer",  "limit",   "quality"};

constexpr std::array<std::string_view, 6> kExtensions{".ini", ".txt", ".log",
                                                      ".dat", ".cfg", ".xml"};

// splitmix64: small, fast and the same everywhere.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : FState(seed) {}
    // Only the addition moves the state; the mixing works on a copy. Overflow is expected and
    // wraps modulo 2^64.
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // true with probability percent / 100
    bool Percent(std::uint64_t percent) { return Below(100) < percent; }

private:
    std::uint64_t FState;
};

class TWriter {
public:
    TWriter(std::uint64_t seed, bool uniqueKeys, const std::function<void(std::string_view)>& sink)
        : FRandom(seed), FUniqueKeys(uniqueKeys), FSink(sink) {
        // Fullness is checked after a whole header or entry, so the buffer can pass kChunk; the
        // spare 4,096 bytes take that last entry without a reallocation.
        FBuffer.reserve(kChunk + 4096);
    }
    ~TWriter() { Flush(); }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;

    // A single section is named "Data" and draws nothing at random. Otherwise index 7 may give
    // [FontSize_7] or [Font.Size_7].
    void Section(std::uint64_t index, bool single) {
        FBuffer += '[';
        if (single) {
            FBuffer += "Data";
        } else {
            Word(true);
            if (FRandom.Percent(50)) {
                FBuffer += '.';
                Word(true);
            } else {
                Word(true);
            }
            FBuffer += '_';
            FBuffer += std::to_string(index);
        }
        FBuffer += "]\r\n";
        FlushIfFull();
    }

    void Entry(std::uint64_t index) {
        if (FRandom.Percent(5)) {
            FBuffer += "; ";
            Phrase(3 + FRandom.Below(8));
            FBuffer += "\r\n";
        }
        if (FRandom.Percent(1)) FBuffer += "\r\n";
        if (FRandom.Percent(2)) FBuffer += "  ";
        Key(index);
        if (FUniqueKeys) {
            // Generated names repeat within a few thousand keys; the number keeps a long
            // section's keys distinct.
            FBuffer += '_';
            FBuffer += std::to_string(index);
        }
        FBuffer += FRandom.Percent(8) ? " = " : "=";
        Value();
        FBuffer += "\r\n";
        FlushIfFull();
    }

    void BlankLine() {
        if (FRandom.Percent(80)) FBuffer += "\r\n";
    }

    // Counts the bytes still in the buffer too, so a TargetBytes check is exact between flushes.
    std::uint64_t Size() const { return FFlushed + FBuffer.size(); }

private:
    static constexpr std::size_t kChunk = 1 << 20;

    void Word(bool capital) {
        std::string_view word = kWords[FRandom.Below(kWords.size())];
        if (capital) {
            // For "font", 'f' - 'a' + 'A' gives 'F', and "ont" is appended below.
            FBuffer += static_cast<char>(word[0] - 'a' + 'A');
            word.remove_prefix(1);
        }
        FBuffer += word;
    }

    void Phrase(std::uint64_t words) {
        for (std::uint64_t i = 0; i < words; ++i) {
            if (i > 0) FBuffer += ' ';
            Word(i == 0);
        }
    }

    void Number() {
        if (FRandom.Percent(10)) FBuffer += '-';
        // The inner draw picks the range first: 0 to 99 or 0 to 99999. The sign is drawn before
        // the number, so "-0" can occur.
        FBuffer += std::to_string(FRandom.Below(FRandom.Percent(50) ? 100 : 100000));
    }

    void Key(std::uint64_t index) {
        const std::uint64_t style = FRandom.Below(10);
        if (style < 4) {  // FontSize
            Word(true);
            Word(true);
        } else if (style < 7) {  // font_size, recent_file_dir
            Word(false);
            FBuffer += '_';
            Word(false);
            if (FRandom.Percent(30)) {
                FBuffer += '_';
                Word(false);
            }
        } else if (style < 9) {  // item12
            Word(false);
            // With unique keys Entry appends '_' and the index itself, giving item_12 instead of
            // item12_12.
            if (!FUniqueKeys) FBuffer += std::to_string(index);
        } else {  // window.main.left
            Word(false);
            FBuffer += '.';
            Word(false);
            FBuffer += '.';
            Word(false);
        }
    }

    void Value() {
        // The limits are cumulative: 20 % numbers, 10 % flags, 25 % words, 20 % paths, 15 %
        // phrases, 5 % hex and 5 % empty.
        const std::uint64_t kind = FRandom.Below(100);
        if (kind < 20) {
            Number();
        } else if (kind < 30) {
            static constexpr std::array<std::string_view, 6> kFlags{"0",     "1",   "true",
                                                                    "false", "yes", "no"};
            FBuffer += kFlags[FRandom.Below(kFlags.size())];
        } else if (kind < 55) {
            Word(FRandom.Percent(30));
            if (FRandom.Percent(40)) Word(true);
        } else if (kind < 75) {
            if (FRandom.Percent(50)) {
                FBuffer += "C:\\Program Files\\";
                Word(true);
                FBuffer += '\\';
            } else {
                FBuffer += "/usr/share/";
                Word(false);
                FBuffer += '/';
            }
            Word(false);
            FBuffer += '_';
            Word(false);
            FBuffer += kExtensions[FRandom.Below(kExtensions.size())];
        } else if (kind < 90) {
            Phrase(3 + FRandom.Below(8));
        } else if (kind < 95) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            FBuffer += FRandom.Percent(50) ? "#" : "0x";
            for (int i = 0; i < 6; ++i)
                FBuffer += kHex[FRandom.Below(16)];
        }
        // else: an empty value
    }

    void FlushIfFull() {
        if (FBuffer.size() >= kChunk) Flush();
    }

    void Flush() {
        if (FBuffer.empty()) return;
        // The sink gets a view of FBuffer that holds only during the call, because the buffer is
        // cleared and refilled; a sink that keeps the text must copy it.
        FSink(FBuffer);
        FFlushed += FBuffer.size();
        FBuffer.clear();
    }

    TRandom FRandom;
    bool FUniqueKeys;
    // A reference, so the caller's function must outlive the writer, whose destructor still calls
    // it.
    const std::function<void(std::string_view)>& FSink;
    std::string FBuffer;
    std::uint64_t FFlushed = 0;
};

}  // namespace

bool NamedShape(std::string_view name, TIniShape& shape) {
    if (name == "wide") {
        shape = {100000, 10, 0};
    } else if (name == "deep") {
        shape = {1, 1000000, 0};
    } else if (name == "big") {
        // The section count of 0 is not used, because a byte target takes its place.
        shape = {0, 10, 100000000};
    } else {
        return false;
    }
    return true;
}

void GenerateIni(const TIniShape& shape, std::uint64_t seed,
                 const std::function<void(std::string_view)>& sink) {
    const bool single = shape.Sections == 1 && shape.TargetBytes == 0;
    TWriter writer(seed, shape.KeysPerSection > 1000, sink);
    for (std::uint64_t s = 0;; ++s) {
        // Tested only between sections, so a byte target is passed by up to one section and no
        // section is cut short.
        if (shape.TargetBytes != 0 ? writer.Size() >= shape.TargetBytes : s >= shape.Sections) {
            break;
        }
        writer.Section(s, single);
        for (std::uint64_t k = 0; k < shape.KeysPerSection; ++k)
            writer.Entry(k);
        writer.BlankLine();
    }
}

std::string GenerateIniText(const TIniShape& shape, std::uint64_t seed) {
    std::string text;
    GenerateIni(shape, seed, [&text](std::string_view piece) { text.append(piece); });
    return text;
}

#include "base/TextRules.h"

#include <cstring>

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpCaseChar(c);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpCaseChar(a[i]) != UpCaseChar(b[i])) return false;
    }
    return true;
}

static bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string_view NameOfLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view ValueOfLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

bool SplitNameValue(std::string_view line, std::string_view& name, std::string_view& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    name = line.substr(0, eq);
    value = line.substr(eq + 1);
    return true;
}

namespace {

// Upper-cases the ASCII letters among eight bytes at once.
inline std::uint64_t FoldWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low7 = word & ~kHigh;
    const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = atLeastA & ~aboveZ & ~word & kHigh;
    return word ^ (lower >> 2);
}

inline std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

}  // namespace

std::uint64_t FoldedHash(std::string_view text, std::uint64_t seed) {
    // Eight folded bytes at a time, so that texts equal under SameText hash alike.
    const char* p = text.data();
    std::size_t size = text.size();
    std::uint64_t h = seed ^ (size * 0xff51afd7ed558ccdull);
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ FoldWord(word)) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
        p += 8;
        size -= 8;
    }
    if (size > 0) {
        // The last one to seven bytes, read without a call: two four-byte reads that overlap,
        // or the first, middle and last byte. With the size hashed in, each text of a size has
        // a word of its own.
        std::uint64_t word;
        if (size >= 4) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + size - 4, 4);
            word = head | (std::uint64_t{tail} << 32);
        } else {
            word = static_cast<unsigned char>(p[0]) |
                   (std::uint64_t{static_cast<unsigned char>(p[size / 2])} << 8) |
                   (std::uint64_t{static_cast<unsigned char>(p[size - 1])} << 16);
        }
        h = (h ^ FoldWord(word)) * 0x94d049bb133111ebull;
        h ^= h >> 29;
    }
    return Mix(h);
}

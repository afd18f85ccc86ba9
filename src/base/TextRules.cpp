#include "base/TextRules.h"

#include <bit>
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

// The product's two halves xored.
inline std::uint64_t Mum(std::uint64_t a, std::uint64_t b) {
    __extension__ using TWide = unsigned __int128;
    const TWide product = static_cast<TWide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t Load64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline std::uint64_t Load32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

}  // namespace

std::uint64_t FoldedHash(std::string_view text, std::uint64_t seed) {
    // Sixteen folded bytes at a time, mixed by a 64 x 64 -> 128-bit multiply (the two halves
    // xored): a key of up to 16 bytes costs two multiplies. Every byte of a text is read at a
    // place that depends only on the text's size, which is hashed too, so texts equal under
    // SameText hash alike. The seed goes into both factors of every multiply: a text made to
    // zero one factor (and so lose what came before) would have to know it.
    constexpr std::uint64_t kFirst = 0xa0761d6478bd642full;
    constexpr std::uint64_t kSecond = 0xe7037ed1a0b428dbull;
    constexpr std::uint64_t kThird = 0x8ebc6af09c88c6e3ull;
    const char* p = text.data();
    const std::size_t size = text.size();
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (size <= 16) {
        if (size >= 8) {
            a = Load64(p);
            b = Load64(p + size - 8);
        } else if (size >= 4) {
            a = Load32(p);
            b = Load32(p + size - 4);
        } else if (size > 0) {
            a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                (std::uint64_t{static_cast<unsigned char>(p[size / 2])} << 8) |
                static_cast<unsigned char>(p[size - 1]);
        }
    } else {
        std::size_t left = size;
        while (left > 16) {
            seed = Mum(FoldWord(Load64(p)) ^ seed ^ kFirst,
                       FoldWord(Load64(p + 8)) ^ std::rotl(seed, 32));
            p += 16;
            left -= 16;
        }
        // The last 16 bytes, overlapping those before when fewer are left.
        a = Load64(p + left - 16);
        b = Load64(p + left - 8);
    }
    return Mum(kSecond ^ size, Mum(FoldWord(a) ^ seed ^ kThird, FoldWord(b) ^ std::rotl(seed, 32)));
}

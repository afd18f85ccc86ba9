/*
 * Compares, hashes, trims and splits texts bytewise. SameText and FoldedHash both fold through
 * UpCaseChar, so texts that compare equal also hash equal; a change to one must keep that. The
 * trimming and splitting functions return views into their argument, which must outlive them.
 */
#include "ini/TextRules.h"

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
    // Without the cast, bytes from 0x80 up would be negative where char is signed and pass as
    // blanks.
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

// Only the first "=" splits: "a=b=c" gives "b=c". "a=" and "a" both give an empty value.
std::string_view ValueOfLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

std::uint64_t FoldedHash(std::string_view text) {
    // FNV-1a over the folded bytes, then a final mix so that the low bits spread well.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(UpCaseChar(c));
        h *= 1099511628211ull;
    }
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

#include "search/WordUtils.h"

#include "base/TextRules.h"

bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::size_t PosFrom(std::string_view subStr, std::string_view s, std::size_t offset) {
    if (subStr.empty() || offset == 0 || offset > s.size()) return 0;
    const std::size_t found = s.find(subStr, offset - 1);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::size_t PosFromIgnoreCase(std::string_view subStr, std::string_view s, std::size_t offset) {
    if (subStr.empty() || offset == 0 || subStr.size() > s.size()) return 0;
    const std::size_t last = s.size() - subStr.size();  // last possible 0-based start
    const char first = UpCaseChar(subStr[0]);
    for (std::size_t p = offset - 1; p <= last; ++p) {
        if (UpCaseChar(s[p]) != first) continue;
        std::size_t k = 1;
        while (k < subStr.size() && UpCaseChar(s[p + k]) == UpCaseChar(subStr[k]))
            ++k;
        if (k == subStr.size()) return p + 1;
    }
    return 0;
}

bool ContainsWord(std::string_view word, std::string_view text, TWordOptions options) {
    // Folding on the fly gives the same result as upper-casing both texts first: a folded byte
    // is a word character exactly when the original one is.
    const bool ignoreCase = options.Contains(woIgnoreCase);
    std::size_t start = 1;
    while (start <= text.size()) {
        const std::size_t p =
            ignoreCase ? PosFromIgnoreCase(word, text, start) : PosFrom(word, text, start);
        if (p == 0) return false;
        const std::size_t after = p + word.size();  // 1-based position of the byte that follows
        const bool endOk = after > text.size() || !IsWordChar(text[after - 1]);
        if (endOk && (p == 1 || !IsWordChar(text[p - 2]))) return true;
        start = after + 1;
    }
    return false;
}

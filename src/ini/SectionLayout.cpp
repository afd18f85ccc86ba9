/*
 * Splits a comment line into its parts and tells whether it reads as a setting once its marker is
 * gone. ReadCommentedEntry works on what SplitComment returns, and both hand back views into the
 * caller's line, which must outlive them.
 */
#include "ini/SectionLayout.h"

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool IsMarker(char c, bool hashComments) {
    return c == ';' || (hashComments && c == '#');
}

}  // namespace

// Linear search; line must not be negative, as comments and blank lines carry -1 and would match.
int TSectionLayout::BodyLineOf(int line) const {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].Line == line) return static_cast<int>(i);
    }
    return -1;
}

std::optional<TCommentParts> SplitComment(std::string_view line, bool hashComments) {
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size() || !IsMarker(line[at], hashComments)) return std::nullopt;
    std::size_t rest = at + 1;
    // Other control bytes stay in Rest, where ReadCommentedEntry then finds no key.
    while (rest < line.size() && (line[rest] == ' ' || line[rest] == '\t'))
        ++rest;
    return TCommentParts{line.substr(0, at), line[at], line.substr(at + 1, rest - at - 1),
                         line.substr(rest)};
}

std::optional<TCommentedEntry> ReadCommentedEntry(std::string_view line, bool hashComments) {
    const std::optional<TCommentParts> parts = SplitComment(line, hashComments);
    if (!parts) return std::nullopt;
    const std::string_view rest = parts->Rest;
    std::size_t keyEnd = 0;
    while (keyEnd < rest.size() && !IsBlank(rest[keyEnd]) && rest[keyEnd] != '=')
        ++keyEnd;
    // The zero test comes first: an empty rest has no rest[0].
    if (keyEnd == 0 || rest[0] == '[' || IsMarker(rest[0], hashComments)) return std::nullopt;
    std::size_t equals = keyEnd;
    while (equals < rest.size() && IsBlank(rest[equals]))
        ++equals;
    // "; a = b" gives "a" and "b"; "; see a=b" stops at "a" and is refused.
    if (equals == rest.size() || rest[equals] != '=') return std::nullopt;
    std::size_t value = equals + 1;
    while (value < rest.size() && IsBlank(rest[value]))
        ++value;
    std::size_t valueEnd = rest.size();
    while (valueEnd > value && IsBlank(rest[valueEnd - 1]))
        --valueEnd;
    return TCommentedEntry{rest.substr(0, keyEnd), rest.substr(value, valueEnd - value)};
}

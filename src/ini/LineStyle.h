#pragma once
// How keep-layout writing places a line among the lines read: a raw line's pieces and spacing,
// a stored text written with a line's spacing, and what the bytes written so far end with. For
// the engine's own files (LayoutWriter.cpp, StreamedWrite.cpp).

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/TextRules.h"
#include "ini/TextScan.h"

namespace IniText {

// Follows the end of what has been written: whether it ends with a line end, and whether its
// last complete line is blank (bytes of 0x20 or less only).
class TWrittenTail {
public:
    void Note(std::string_view piece) {
        if (piece.empty()) return;
        FSize += piece.size();
        std::size_t last = piece.size();
        while (last > 0 && !IsBreak(piece[last - 1]))
            --last;
        if (last == 0) {  // no line end in this piece
            for (std::size_t i = 0; i < piece.size() && FPartBlank; ++i)
                FPartBlank = IsBlank(piece[i]);
            FEndsWithBreak = false;
            FEndsWithCr = false;
            return;
        }
        const std::size_t brk = last - 1;  // the last line end (its last byte)
        if (!(brk == 0 && piece[0] == '\n' && FEndsWithCr)) {
            // The line that this break ends: back to the previous break or the piece's start.
            std::size_t i = brk;
            if (piece[i] == '\n' && i > 0 && piece[i - 1] == '\r') --i;
            bool blank = true;
            bool reachedStart = true;
            while (i > 0) {
                const char c = piece[i - 1];
                if (IsBreak(c)) {
                    reachedStart = false;
                    break;
                }
                if (!IsBlank(c)) {
                    blank = false;
                    reachedStart = false;
                    break;
                }
                --i;
            }
            FLastLineBlank = reachedStart ? FPartBlank : blank;
        }
        FPartBlank = true;
        for (std::size_t i = last; i < piece.size() && FPartBlank; ++i)
            FPartBlank = IsBlank(piece[i]);
        FEndsWithBreak = last == piece.size();
        FEndsWithCr = piece.back() == '\r';
    }

    std::uint64_t Size() const { return FSize; }
    bool EndsWithBreak() const { return FEndsWithBreak; }
    bool EndsWithBlankLine() const { return FEndsWithBreak && FLastLineBlank; }

private:
    std::uint64_t FSize = 0;
    bool FEndsWithBreak = false;
    bool FEndsWithCr = false;
    bool FLastLineBlank = false;
    bool FPartBlank = true;  // the bytes after the last line end are all blanks
};

// One line of the text read: [Begin, ContentEnd) its bytes, [ContentEnd, End) its line end.
struct TRawLine {
    const char* Begin;
    const char* ContentEnd;
    const char* End;
    std::string_view Break() const {
        return {ContentEnd, static_cast<std::size_t>(End - ContentEnd)};
    }
};

// The blanks a line puts around its content and its first "=".
struct TLineStyle {
    std::string_view Indent;
    std::string_view BeforeEquals;
    std::string_view AfterEquals;
};

// A stored line split as the reader splits it: its trimmed bytes, and for a line with "=" the
// trimmed name and value.
struct TRawParts {
    const char* First;
    const char* Last;
    const char* Equals = nullptr;
    const char* NameEnd = nullptr;
    const char* ValueStart = nullptr;
};

inline TRawParts SplitRawLine(const TRawLine& line) {
    TRawParts parts{line.Begin, line.ContentEnd};
    while (parts.First < parts.Last && IsBlank(*parts.First))
        ++parts.First;
    while (parts.Last > parts.First && IsBlank(parts.Last[-1]))
        --parts.Last;
    parts.Equals = static_cast<const char*>(
        std::memchr(parts.First, '=', static_cast<std::size_t>(parts.Last - parts.First)));
    if (parts.Equals) {
        parts.NameEnd = parts.Equals;
        while (parts.NameEnd > parts.First && IsBlank(parts.NameEnd[-1]))
            --parts.NameEnd;
        parts.ValueStart = parts.Equals + 1;
        while (parts.ValueStart < parts.Last && IsBlank(*parts.ValueStart))
            ++parts.ValueStart;
    }
    return parts;
}

inline std::string_view Span(const char* from, const char* to) {
    return {from, static_cast<std::size_t>(to - from)};
}

// Whether the stored text is what the raw line reads as.
inline bool ReadsAs(const TRawParts& parts, std::string_view text) {
    if (!parts.Equals) return text == Span(parts.First, parts.Last);
    const std::string_view name = Span(parts.First, parts.NameEnd);
    const std::string_view value = Span(parts.ValueStart, parts.Last);
    return text.size() == name.size() + 1 + value.size() && text.starts_with(name) &&
           text[name.size()] == '=' && text.substr(name.size() + 1) == value;
}

inline TLineStyle StyleOf(const TRawLine& line, const TRawParts& parts) {
    return {Span(line.Begin, parts.First), Span(parts.NameEnd, parts.Equals),
            Span(parts.Equals + 1, parts.ValueStart)};
}

// Whether blanks around the first "=" and before the line leave its reading unchanged: not for
// a text with a line break in it, nor for one that reads as a section header.
inline bool TakesStyle(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    const std::string_view trimmed = TrimBlanks(text);
    return !(trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']');
}

template <typename Sink>
void WriteStyled(Sink& sink, const TLineStyle* style, std::string_view text,
                 std::string_view lineEnd) {
    const std::size_t eq = text.find('=');
    if (style && eq != std::string_view::npos && TakesStyle(text)) {
        sink(style->Indent);
        sink(text.substr(0, eq));
        sink(style->BeforeEquals);
        sink(std::string_view("="));
        sink(style->AfterEquals);
        sink(text.substr(eq + 1));
    } else {
        sink(text);
    }
    sink(lineEnd);
}

// Where lines added to a body go: after its last stored line (Last), spaced like its last stored
// line with "=" (Style), both looked for from end back to begin. Lines are split at every CR
// and LF alone: a CR LF gives an empty line between, and empty lines are no stored lines.
// Complete when Style was found, or the search reached begin.
struct TAddPlace {
    std::optional<TRawLine> Last;
    std::optional<TLineStyle> Style;
};
inline TAddPlace FindAddPlace(const char* begin, const char* end, bool hashComments) {
    TAddPlace place;
    for (const char* contentEnd = end; !place.Style;) {
        const char* lineBegin = contentEnd;
        while (lineBegin > begin && !IsBreak(lineBegin[-1]))
            --lineBegin;
        const TRawLine line{lineBegin, contentEnd, PastBreak(contentEnd, end)};
        const TRawParts parts = SplitRawLine(line);
        if (parts.First != parts.Last && !IsCommentStart(*parts.First, hashComments)) {
            if (!place.Last) place.Last = line;
            if (parts.Equals) place.Style = StyleOf(line, parts);
        }
        if (lineBegin == begin) break;
        contentEnd = lineBegin - 1;
    }
    return place;
}

}  // namespace IniText

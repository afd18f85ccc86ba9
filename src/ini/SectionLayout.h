#pragma once
// A section's text told apart line by line, for showing a file as it is: comments, blank lines,
// commented-out settings and the lines the document keeps. And the rules for comment lines that
// the document, the window and the command line share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TLayoutKind : std::uint8_t {
    Blank,           // nothing but blanks (bytes of 0x20 or less)
    Comment,         // ";" first (or "#" with hash comments on), and no CommentedEntry
    CommentedEntry,  // a comment that reads as an entry once its marker is removed
    Entry,           // a line of the section with "="
    Bare,            // a line of the section without "=" (kept as a line, found by no key)
};

struct TLayoutLine {
    TLayoutKind Kind = TLayoutKind::Blank;
    int Line = -1;          // Entry, Bare: its index among the section's lines (LineAt); else -1
    std::size_t Begin = 0;  // its bytes in TSectionLayout::Text, line end left out
    std::size_t Size = 0;
};

struct TSectionLayout {
    std::string Text;           // TMemIniFile::SectionText
    std::size_t BodyBegin = 0;  // where the body starts in Text: past the header line
    // Each physical line of the body, in order; a line of the section stored with a line end
    // in it (a value holding "\n", which no file read gives) is one entry over two.
    std::vector<TLayoutLine> Lines;

    std::string_view LineText(std::size_t i) const {
        return std::string_view(Text).substr(Lines[i].Begin, Lines[i].Size);
    }
    // The body line of line line of the section (LineAt numbering); -1 when none.
    int BodyLineOf(int line) const;
};

// A comment line split: [indentation][marker][blanks after it][rest].
struct TCommentParts {
    std::string_view Indent;
    char Marker = ';';
    std::string_view Gap;
    std::string_view Rest;
};

// The parts of line when its first byte after blanks is ";" (or "#" with hash comments on).
std::optional<TCommentParts> SplitComment(std::string_view line, bool hashComments);

// A comment line that reads as an entry once its marker is removed: the marker, optional blanks,
// a key without blanks (which neither starts a comment nor makes a section header), optional
// blanks, "=", any value. Key and Value are trimmed as the reader trims them.
struct TCommentedEntry {
    std::string_view Key;
    std::string_view Value;
};
std::optional<TCommentedEntry> ReadCommentedEntry(std::string_view line, bool hashComments);

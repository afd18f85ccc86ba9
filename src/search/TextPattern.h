#pragma once
// TTextPattern: what the search looks for in one text, and the replacement of every occurrence.
// Plain text follows MatchText's rules (bytes, ASCII letters folded unless case counts, whole
// words with its rule of rejected occurrences); a regular expression (ECMAScript) reads the
// texts as the characters the window shows, so "." is one character of a UTF-8 or a
// Windows-1252 document alike. Texts in and out are document bytes.

#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

struct TSearchFlags;

// How a document's bytes are read as characters.
enum class TTextCharset {
    Utf8,         // UTF-8 text; a byte that is no valid UTF-8 stays that byte on the way back
    Windows1252,  // one character a byte
};

// A piece of a regular expression's replacement: literal text, or a capture.
struct TReplacementPiece {
    std::wstring Text;
    int Capture = 0;  // 1..9; 0: Text
};

class TTextPattern {
public:
    // The pattern of flags (FindText, ReplaceText, CaseSensitive, WholeWord, Regex). Null, with
    // error saying why, for an empty find text, a regular expression that does not compile
    // (the error named, and the position where one is found), or a replacement that names a
    // capture the expression does not have.
    static std::shared_ptr<const TTextPattern> Create(const TSearchFlags& flags,
                                                      TTextCharset charset, std::string& error);

    // Whether text holds an occurrence.
    bool Matches(std::string_view text) const;
    // Replaces every occurrence in text, from left to right, by the replacement; returns how
    // many there were (0: out is left as it is).
    int ReplaceIn(std::string_view text, std::string& out) const;
    TTextCharset Charset() const { return FCharset; }

private:
    TTextPattern() = default;
    int ReplacePlain(std::string_view text, std::string& out) const;
    int ReplaceRegex(std::string_view text, std::string& out) const;
    // The start (0-based) of the next occurrence from from, or npos; whole words as
    // ContainsWord tries them.
    std::size_t NextPlain(std::string_view text, std::size_t from) const;

    std::string FFind;
    std::string FReplacement;
    bool FCaseSensitive = false;
    bool FWholeWord = false;
    bool FRegex = false;
    TTextCharset FCharset = TTextCharset::Utf8;
    std::wregex FExpression;
    // The replacement of a regular expression, piece by piece: literal text, or a capture.
    std::vector<TReplacementPiece> FPieces;
};

// The characters of document bytes, and back (exact for every byte sequence).
std::wstring WidenText(std::string_view bytes, TTextCharset charset);
std::string NarrowText(std::wstring_view text, TTextCharset charset);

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

    // The longest text a regular expression is tried on, in bytes. The library's matcher
    // recurses once per character: a text of some 20,000 overflowed the stack.
    static constexpr std::size_t kLongestRegexText = 4000;
    // Whether text can be searched: always for plain text, up to kLongestRegexText bytes for a
    // regular expression.
    bool Fits(std::string_view text) const { return !FRegex || text.size() <= kLongestRegexText; }
    // What is wrong with a text that does not fit ("a text of N bytes is too long ...").
    static std::string TooLong(std::string_view text);

    // Whether text holds an occurrence. Exception for a text that does not fit.
    bool Matches(std::string_view text) const;
    // Replaces every occurrence in text, from left to right, by the replacement, into out;
    // returns how many there were (0: out is left as it is). text must not view out's bytes.
    // Exception for a text that does not fit.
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

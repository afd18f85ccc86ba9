#pragma once
// The backslash escapes that the program's own text files and the command-line tool's batch
// scripts use to keep any byte on one line: "\xHH" (two hexadecimal digits) for a byte, and,
// where a style names them, a backslash and a letter ("\t") or the byte itself ("\\", "\"").
// Each writer keeps its own style of which bytes it escapes; hex digits are written upper-case
// and read in either case.

#include <cstddef>
#include <string>
#include <string_view>

struct TEscapeStyle {
    // Pairs of bytes: a byte, then the letter written after the backslash for it ("\tt" writes
    // TAB as "\t"; "\\\\" writes the backslash as "\\").
    std::string_view Named;
    // Whether a byte not named is written as \xHH.
    bool (*Hex)(unsigned char byte);
};

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

// Appends text to out, each byte escaped as style says.
void AppendEscapedText(std::string& out, std::string_view text, const TEscapeStyle& style);

enum class TEscapeRead {
    Ok,
    Unfinished,  // the backslash is the last character
    BadHex,      // \x without two hexadecimal digits after it
    Unknown,     // a backslash before a character that starts no escape of the style
};

// Reads the escape whose backslash is text[at] (\xHH, or one that style names) into byte and
// moves at past it; on anything but Ok, at and byte stay as they were.
TEscapeRead ReadEscape(std::string_view text, std::size_t& at, const TEscapeStyle& style,
                       char& byte);

// What DecodeEscapes does with a backslash that starts no escape.
enum class TBadEscape {
    Stop,  // ends the decoding, which reports it
    Keep,  // the backslash stands for itself
};

// Appends text to out with every escape of style decoded. Returns Ok, or (with TBadEscape::Stop)
// what is wrong with the first faulty escape, whose backslash is at text[failedAt]; out then
// holds what was decoded before it.
TEscapeRead DecodeEscapes(std::string_view text, const TEscapeStyle& style, TBadEscape bad,
                          std::string& out, std::size_t& failedAt);

#pragma once
// Byte-level text rules shared by the whole program: ASCII-only case folding, the file format's
// trimming, the name/value rule of a line, and the folded hash the list indexes use.

#include <cstdint>
#include <string>
#include <string_view>

// Maps "a".."z" to "A".."Z"; every other byte stays as it is.
inline char UpCaseChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::string UpperCase(std::string_view text);

// Equal after folding ASCII letters; all other bytes must be identical.
bool SameText(std::string_view a, std::string_view b);

// Removes every leading and trailing byte of value 0x20 or less.
std::string_view TrimBlanks(std::string_view text);

// Whether the line holds "=" (only such lines have a name that lookups can find).
inline bool HasNameValueSeparator(std::string_view line) {
    return line.find('=') != std::string_view::npos;
}

// The text before the first "="; the empty text when the line holds none.
std::string_view NameOfLine(std::string_view line);

// The text after the first "="; the empty text when the line holds none.
std::string_view ValueOfLine(std::string_view line);

// NameOfLine and ValueOfLine at once, for a line that holds "="; false, and both left as they
// are, for a line that holds none.
bool SplitNameValue(std::string_view line, std::string_view& name, std::string_view& value);

// A hash of the ASCII-upper-cased bytes: texts that are SameText hash alike. The lookup tables
// pass a seed drawn once per process (ProcessHashSeed), so no file can crowd them in every run.
std::uint64_t FoldedHash(std::string_view text, std::uint64_t seed);

#pragma once
// The two character sets a document's bytes are read in: UTF-8 when they are valid UTF-8, else
// Windows-1252, one character a byte (the five bytes that code page leaves undefined stand for
// the C1 control characters of the same value, so every byte has a character). The editor shows
// documents this way; the command-line tool converts its UTF-8 words the same way.

#include <cstddef>
#include <string>
#include <string_view>

// Whether bytes are valid UTF-8 (shortest forms only, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The length of the valid UTF-8 sequence at bytes[i] (as IsValidUtf8 counts valid); 0 when none
// starts there, also when the sequence would run past the end of bytes.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i);
// The length of the sequence that lead begins: 1 for ASCII, 2 to 4, or 0 for a byte that begins
// no sequence.
std::size_t Utf8LeadLength(unsigned char lead);
// The code point of the valid sequence of length bytes at bytes[i].
char32_t DecodeUtf8(std::string_view bytes, std::size_t i, std::size_t length);
// Writes ch (up to U+10FFFF) as UTF-8 at out; returns the end of what it wrote.
char* PutUtf8(char* out, char32_t ch);

// The character (Unicode code point) of one byte in Windows-1252.
char32_t Windows1252Char(unsigned char byte);

// The Windows-1252 byte of a character; -1 when the code page has none.
int Windows1252Byte(char32_t ch);

// Appends the Windows-1252 bytes of the UTF-8 text to out. False, with out as far as it got,
// when text is not valid UTF-8 or holds a character Windows-1252 cannot hold; bad then holds
// that character's UTF-8 bytes (the first faulty byte for invalid UTF-8).
bool Utf8ToWindows1252(std::string_view text, std::string& out, std::string& bad);

// Appends the UTF-8 form of Windows-1252 bytes to out.
void Windows1252ToUtf8(std::string_view bytes, std::string& out);

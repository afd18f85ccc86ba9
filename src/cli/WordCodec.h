#pragma once
// How the command line's words meet a document's bytes. Arguments are UTF-8. A document whose
// bytes are valid UTF-8 takes them as they are; any other document is Windows-1252 text (as the
// editor shows it), so words are converted to it before they are looked up or stored, and
// printed words are converted back to UTF-8. With --raw, words and printed texts are bytes,
// passed through unchanged.

#include <string>
#include <string_view>

class TMemIniFile;

enum class TWordCoding {
    Bytes,        // --raw: no conversion, no check
    Utf16Raw,     // --raw on a UTF-16 file: it holds characters, so words must be UTF-8 text
    Utf8,         // the document is UTF-8 text
    Windows1252,  // the document is single-byte Windows-1252 text
};

// The coding for doc: Bytes when raw (Utf16Raw for a UTF-16 file), else by the bytes of the
// file, as the editor decides.
TWordCoding ChooseCoding(const TMemIniFile& doc, bool raw);

// The bytes that stand for word (role names it in messages: "key") in the document. False, with
// a message naming the word and the reason, when it is not UTF-8 or the document's character
// set has no byte for one of its characters.
bool ToDocument(TWordCoding coding, std::string_view role, std::string_view word,
                std::string& bytes, std::string& error);

// Document bytes as text to print.
std::string ToShown(TWordCoding coding, std::string_view bytes);

#include "cli/WordCodec.h"

#include "base/CodePage.h"
#include "base/Format.h"
#include "cli/BatchScript.h"
#include "ini/MemIniFile.h"

TWordCoding ChooseCoding(const TMemIniFile& doc, bool raw) {
    if (raw) {
        const TFileEncoding encoding = doc.Encoding();
        return encoding == TFileEncoding::Utf16Le || encoding == TFileEncoding::Utf16Be
                   ? TWordCoding::Utf16Raw
                   : TWordCoding::Bytes;
    }
    return doc.TextsAreUtf8() ? TWordCoding::Utf8 : TWordCoding::Windows1252;
}

bool ToDocument(TWordCoding coding, std::string_view role, std::string_view word,
                std::string& bytes, std::string& error) {
    bytes.clear();
    switch (coding) {
        case TWordCoding::Bytes:
            bytes.assign(word);
            return true;
        case TWordCoding::Utf16Raw:
            if (IsValidUtf8(word)) {
                bytes.assign(word);
                return true;
            }
            error = Format("%s '%s' is not UTF-8 text, and a UTF-16 file holds only characters",
                           {role, EscapeText(word)});
            return false;
        case TWordCoding::Utf8:
            if (IsValidUtf8(word)) {
                bytes.assign(word);
                return true;
            }
            // Leaves the switch for the shared message at the end, as a non-UTF-8 word does under
            // Windows1252.
            break;
        case TWordCoding::Windows1252: {
            std::string bad;
            if (Utf8ToWindows1252(word, bytes, bad)) return true;
            // Conversion fails for two reasons: a valid word has a character without a byte here,
            // such as a Greek alpha, or the word is not UTF-8 at all.
            if (IsValidUtf8(word)) {
                error = Format(
                    "%s '%s' cannot be written in this file's character set (Windows-1252), "
                    "which has no '%s'",
                    {role, EscapeText(word), bad});
                return false;
            }
            break;
        }
    }
    error = Format("%s '%s' is not UTF-8 text (--raw takes bytes as they are)",
                   {role, EscapeText(word)});
    return false;
}

std::string ToShown(TWordCoding coding, std::string_view bytes) {
    // The other codings print as stored; here the single byte 0xE9 becomes the two bytes C3 A9.
    if (coding != TWordCoding::Windows1252) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size());
    Windows1252ToUtf8(bytes, text);
    return text;
}

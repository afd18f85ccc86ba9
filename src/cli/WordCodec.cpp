#include "cli/WordCodec.h"

#include "base/CodePage.h"
#include "base/Format.h"
#include "cli/BatchScript.h"
#include "ini/MemIniFile.h"

TWordCoding ChooseCoding(TMemIniFile& doc, bool raw) {
    if (raw) return TWordCoding::Bytes;
    // A UTF-16 file is held as UTF-8.
    if (doc.Encoding() == TFileEncoding::Utf16Le || doc.Encoding() == TFileEncoding::Utf16Be) {
        return TWordCoding::Utf8;
    }
    // The document's own texts decide, in the editor's format (comments kept by keep-layout
    // saving are no part of them). The pieces end at line and section boundaries, so no
    // character is split between two.
    const bool keepLayout = doc.KeepLayout();
    doc.SetKeepLayout(false);
    bool utf8 = true;
    doc.WriteText([&utf8](std::string_view piece) {
        if (utf8) utf8 = IsValidUtf8(piece);
    });
    doc.SetKeepLayout(keepLayout);
    return utf8 ? TWordCoding::Utf8 : TWordCoding::Windows1252;
}

bool ToDocument(TWordCoding coding, std::string_view role, std::string_view word,
                std::string& bytes, std::string& error) {
    bytes.clear();
    switch (coding) {
        case TWordCoding::Bytes:
            bytes.assign(word);
            return true;
        case TWordCoding::Utf8:
            if (IsValidUtf8(word)) {
                bytes.assign(word);
                return true;
            }
            break;
        case TWordCoding::Windows1252: {
            std::string bad;
            if (Utf8ToWindows1252(word, bytes, bad)) return true;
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
    if (coding != TWordCoding::Windows1252) return std::string(bytes);
    std::string text;
    text.reserve(bytes.size());
    Windows1252ToUtf8(bytes, text);
    return text;
}

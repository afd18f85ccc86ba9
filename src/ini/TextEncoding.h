#pragma once
// The forms a file's text can take on disk: how it is marked (UTF-8 or UTF-16 byte-order mark,
// or none) and which line end it uses. The document works on bytes; a UTF-16 file is turned
// into UTF-8 when read and back into UTF-16 when written.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

enum class TFileEncoding {
    Plain,    // no byte-order mark: the bytes as they are (UTF-8 or a single-byte code page)
    Utf8Bom,  // UTF-8 behind its byte-order mark EF BB BF
    Utf16Le,  // UTF-16 little-endian behind FF FE
    Utf16Be,  // UTF-16 big-endian behind FE FF
};

// The byte-order mark that starts a file of that encoding (empty for Plain).
std::string_view ByteOrderMark(TFileEncoding encoding);

// When bytes start with a UTF-16 mark and the rest is well-formed UTF-16 of that byte order
// (whole code units, surrogates paired), sets encoding and utf8 (the text without its mark) and
// returns true. Otherwise false: the bytes are read as they are.
bool DecodeUtf16File(std::string_view bytes, TFileEncoding& encoding, TFileBytes& utf8);

// utf8 as UTF-16 of that byte order, without a mark. A byte that starts no well-formed UTF-8
// sequence becomes U+FFFD.
std::string EncodeUtf16(std::string_view utf8, TFileEncoding encoding);

// Appends utf8 to out as EncodeUtf16 encodes it, in parts: unless last, it stops before a
// sequence that the end of utf8 may cut short, and returns how many bytes it encoded. A text
// given part by part, each part after what the one before left over, comes out as EncodeUtf16
// of the whole.
std::size_t AppendUtf16(std::string_view utf8, TFileEncoding encoding, bool last, std::string& out);

// The text's first line end: CR LF, LF or a lone CR; CR LF for a text that has none.
std::string_view FirstLineEnd(std::string_view text);

/*
 * Turns UTF-16 file bytes into the UTF-8 the document works on and back, and answers which mark
 * and line end a text has. Reading is strict: one unpaired surrogate or a stray last byte makes
 * DecodeUtf16File refuse the whole text. Writing is lenient: AppendUtf16 replaces what it can't
 * decode and goes on. Encoding never writes a mark, so a caller puts ByteOrderMark out first.
 */
#include "ini/TextEncoding.h"

#include <cstdint>
#include <cstring>

#include "base/CodePage.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// unit must fit in 16 bits, since higher bits are lost in the casts. 0x20AC goes out as AC 20, or
// as 20 AC when bigEndian.
void AppendUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
        out.push_back(high);
        out.push_back(low);
    } else {
        out.push_back(low);
        out.push_back(high);
    }
}

}  // namespace

std::string_view ByteOrderMark(TFileEncoding encoding) {
    switch (encoding) {
        case TFileEncoding::Utf8Bom:
            return kUtf8Mark;
        case TFileEncoding::Utf16Le:
            return kUtf16LeMark;
        case TFileEncoding::Utf16Be:
            return kUtf16BeMark;
        case TFileEncoding::Plain:
            break;
    }
    return {};
}

bool DecodeUtf16File(std::string_view bytes, TFileEncoding& encoding, TFileBytes& utf8) {
    bool bigEndian = false;
    if (bytes.starts_with(kUtf16LeMark)) {
        bigEndian = false;
    } else if (bytes.starts_with(kUtf16BeMark)) {
        bigEndian = true;
    } else {
        return false;
    }
    bytes.remove_prefix(2);
    // The loop below steps by two and unitAt reads bytes[i + 1] unchecked, so the length has to be
    // even.
    if (bytes.size() % 2 != 0) return false;
    const auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const std::uint32_t first = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    // A code unit takes at most three bytes of UTF-8, a surrogate pair four: the text fits in
    // 3/2 of the bytes, and the pages of the block left unwritten cost nothing.
    TFileBytes text;
    text.Data = TFileBytes::Allocate(bytes.size() / 2 * 3 + 1);
    char* out = text.Data.get();
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t code = unitAt(i);
        // A valid pair's low half is skipped along with its high half, so one met here stands
        // alone.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return false;
            const std::uint32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        out = PutUtf8(out, code);
    }
    text.Size = static_cast<std::size_t>(out - text.Data.get());
    // The outputs are set only now, so a false return leaves the caller's values as they were.
    encoding = bigEndian ? TFileEncoding::Utf16Be : TFileEncoding::Utf16Le;
    utf8 = std::move(text);
    return true;
}

std::string EncodeUtf16(std::string_view utf8, TFileEncoding encoding) {
    std::string out;
    AppendUtf16(utf8, encoding, true, out);
    return out;
}

std::size_t AppendUtf16(std::string_view utf8, TFileEncoding encoding, bool last,
                        std::string& out) {
    const bool bigEndian = encoding == TFileEncoding::Utf16Be;
    // Two bytes out for each byte in is the upper bound, reached by ASCII; a four-byte sequence
    // becomes a four-byte pair.
    out.reserve(out.size() + utf8.size() * 2);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t length = Utf8SequenceLength(utf8, pos);
        char32_t code = 0xFFFD;
        if (length > 0) {
            code = DecodeUtf8(utf8, pos, length);
        } else {
            // A sequence that the end of this part cuts short waits for the next part.
            const std::size_t announced = Utf8LeadLength(static_cast<unsigned char>(utf8[pos]));
            // With E2 82 at the end, three bytes are announced and two are there: pos stays before
            // E2 for the caller to pass again. When last is set, they are replaced byte by byte
            // instead.
            if (!last && announced > 1 && pos + announced > utf8.size()) break;
            length = 1;
        }
        pos += length;
        if (code >= 0x10000) {
            // The reverse of the decoder's sum: 0x1F600 leaves 0xF600, whose upper bits 0x3D and
            // lower ten bits 0x200 give D83D DE00.
            code -= 0x10000;
            AppendUnit(out, 0xD800 + (code >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + (code & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, code, bigEndian);
        }
    }
    return pos;
}

std::string_view FirstLineEnd(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    // A CR that is the last byte counts as a lone CR.
    return at + 1 < text.size() && text[at + 1] == '\n' ? std::string_view("\r\n")
                                                        : std::string_view("\r");
}

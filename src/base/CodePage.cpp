/*
 * Checks UTF-8 and converts text between UTF-8 and Windows-1252, one code point at a time. Going
 * to Windows-1252, a sequence is measured and validated first, then decoded, then looked up as a
 * single byte; a zero length or a negative byte stops the conversion. The way back cannot fail, as
 * every byte has a code point. Decoding and encoding check nothing themselves, so callers must
 * validate first.
 */
#include "base/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 for 0x80-0x9F; the five undefined bytes keep their C1 code points.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
unsigned char ByteAt(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

void AppendUtf8(char32_t ch, std::string& out) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(bytes, ch) - bytes));
}

}  // namespace

// Gives 0 for bytes that cannot start a sequence: continuation bytes 80-BF, C0 and C1 (overlong
// forms only) and F5-FF (beyond U+10FFFF).
std::size_t Utf8LeadLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Needs i < bytes.size(). Returns 0 for a malformed sequence or one cut off by the end of the
// text.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
    const unsigned char lead = ByteAt(bytes, i);
    const std::size_t length = Utf8LeadLength(lead);
    if (length <= 1) return length;
    if (i + length > bytes.size()) return 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    // Only the second byte has a lead-dependent range: E0 80 fails here because 80 is below A0.
    // Later bytes take the full 80-BF.
    if (ByteAt(bytes, i + 1) < low || ByteAt(bytes, i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (ByteAt(bytes, i + k) < 0x80 || ByteAt(bytes, i + k) > 0xBF) return 0;
    }
    return length;
}

// The length must be the nonzero result of Utf8SequenceLength, since it indexes the mask table. E2
// 82 AC gives 2, then 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string_view bytes, std::size_t i, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t ch = ByteAt(bytes, i) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k)
        ch = (ch << 6) | (ByteAt(bytes, i + k) & 0x3Fu);
    return ch;
}

// Writes one to four bytes without a terminator and returns the position after the last, so out
// needs room for four.
char* PutUtf8(char* out, char32_t ch) {
    if (ch < 0x80) {
        *out++ = static_cast<char>(ch);
    } else if (ch < 0x800) {
        *out++ = static_cast<char>(0xC0 | (ch >> 6));
        *out++ = static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (ch >> 12));
        *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (ch >> 18));
        *out++ = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII are the common case: 32 bytes at a time.
        if (i + 32 <= bytes.size()) {
            std::uint64_t words[4];
            std::memcpy(words, bytes.data() + i, sizeof words);
            // A set top bit in any of the 32 bytes survives the OR, so zero means all ASCII.
            // Otherwise the code below advances by one character and the block test is tried
            // again.
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                i += sizeof words;
                continue;
            }
        }
        if (ByteAt(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

char32_t Windows1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80u];
    return byte;
}

// Returns -1 when no byte stands for ch. U+20AC gives 0x80 and U+0081 gives 0x81, but U+0080 gives
// -1 because its slot holds U+20AC.
int Windows1252Byte(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Appends to out without clearing it, and on failure leaves there what was converted so far. The
// bad argument receives the single malformed byte or the whole unmappable character, and is
// untouched on success.
bool Utf8ToWindows1252(std::string_view text, std::string& out, std::string& bad) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            bad.assign(1, text[i]);
            return false;
        }
        const int byte = Windows1252Byte(DecodeUtf8(text, i, length));
        if (byte < 0) {
            bad.assign(text.substr(i, length));
            return false;
        }
        out.push_back(static_cast<char>(byte));
        i += length;
    }
    return true;
}

void Windows1252ToUtf8(std::string_view bytes, std::string& out) {
    for (const char c : bytes)
        AppendUtf8(Windows1252Char(static_cast<unsigned char>(c)), out);
}

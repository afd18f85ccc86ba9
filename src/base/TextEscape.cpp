/*
 * Turns bytes into backslash escapes and back, driven by a TEscapeStyle table that both directions
 * share. Writing looks a byte up by the first half of each pair, reading by the second.
 * DecodeEscapes copies the plain runs itself and hands each backslash to ReadEscape, which moves
 * the position only on success.
 */
#include "base/TextEscape.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The letter style writes after the backslash for byte; 0 when it names none.
char NameOf(const TEscapeStyle& style, char byte) {
    // Steps over whole pairs; an odd last byte in Named would be ignored.
    for (std::size_t i = 0; i + 1 < style.Named.size(); i += 2) {
        if (style.Named[i] == byte) return style.Named[i + 1];
    }
    return 0;
}

// The byte that style writes as a backslash and letter; false when it names none.
bool NamedBy(const TEscapeStyle& style, char letter, char& byte) {
    for (std::size_t i = 0; i + 1 < style.Named.size(); i += 2) {
        if (style.Named[i + 1] == letter) {
            byte = style.Named[i];
            return true;
        }
    }
    return false;
}

}  // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendEscapedText(std::string& out, std::string_view text, const TEscapeStyle& style) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Names win over Hex, so a control byte with a letter of its own gets the short form.
        if (const char letter = NameOf(style, c); letter != 0) {
            out.push_back('\\');
            out.push_back(letter);
        } else if (style.Hex(byte)) {
            out.append("\\x");
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
}

TEscapeRead ReadEscape(std::string_view text, std::size_t& at, const TEscapeStyle& style,
                       char& byte) {
    if (at + 1 >= text.size()) return TEscapeRead::Unfinished;
    const char letter = text[at + 1];
    // Tested before the style's names, so a style cannot use x as a letter of its own.
    if (letter == 'x') {
        const int high = at + 2 < text.size() ? HexDigitValue(text[at + 2]) : -1;
        const int low = at + 3 < text.size() ? HexDigitValue(text[at + 3]) : -1;
        if (high < 0 || low < 0) return TEscapeRead::BadHex;
        // For "\x4A", high is 4 and low is 10, giving 74.
        byte = static_cast<char>(high * 16 + low);
        at += 4;
        return TEscapeRead::Ok;
    }
    if (!NamedBy(style, letter, byte)) return TEscapeRead::Unknown;
    at += 2;
    return TEscapeRead::Ok;
}

TEscapeRead DecodeEscapes(std::string_view text, const TEscapeStyle& style, TBadEscape bad,
                          std::string& out, std::size_t& failedAt) {
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t backslash = text.find('\\', i);
        // Without a further backslash the count is still at least the rest of the text, and substr
        // cuts it there.
        out.append(text.substr(i, backslash - i));
        if (backslash == std::string_view::npos) break;
        i = backslash;
        char byte = 0;
        const TEscapeRead read = ReadEscape(text, i, style, byte);
        if (read == TEscapeRead::Ok) {
            out.push_back(byte);
        } else if (bad == TBadEscape::Keep) {
            out.push_back('\\');
            // Only the backslash is passed; the character after it is looked at afresh and may
            // itself start an escape.
            ++i;
        } else {
            failedAt = backslash;
            return read;
        }
    }
    return TEscapeRead::Ok;
}

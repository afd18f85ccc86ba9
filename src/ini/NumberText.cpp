/*
 * Turns text into 32-bit integers and booleans, and integers back into text. Parsing must use up
 * the whole text: leading spaces are skipped, but a trailing one makes it fail. TryStrToBool tries
 * the integer reading, then the floating-point one, then the words, and StrToBool turns its
 * failure into an exception.
 */
#include "ini/NumberText.h"

#include <charconv>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/TextEscape.h"
#include "base/TextRules.h"

namespace {

// One or more hexadecimal digits up to the end; the value must fit in 32 bits.
bool ParseHex(std::string_view digits, std::int32_t& value) {
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
        // Checked after each digit, so v cannot overflow its 64 bits however long the text;
        // leading zeros do no harm.
        if (v > 0xFFFFFFFFull) return false;
    }
    // The 32 bits are taken as they stand: "$FFFFFFFF" gives -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

bool ParseDecimal(std::string_view digits, bool negative, std::int32_t& value) {
    if (digits.empty()) return false;
    // The negative range reaches one further: "-2147483648" is taken, "2147483648" refused.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > limit) return false;
    }
    // Negated in 64 bits, since 2147483648 has no positive 32-bit form.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                     : static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::string_view s = text.substr(i);
    if (s.empty()) return false;
    // A sign leads to decimal digits only: "-$10" fails at the "$".
    if (s[0] == '-' || s[0] == '+') return ParseDecimal(s.substr(1), s[0] == '-', value);
    if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') return ParseHex(s.substr(1), value);
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        return ParseHex(s.substr(2), value);
    }
    return ParseDecimal(s, false, value);
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

// A decimal number with an optional fraction and exponent ("1.5", "-2e3").
static bool TryStrToFloat(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (text.empty()) return false;
    const char first = text[0];
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) {
        return false;
    }
    // from_chars takes a minus sign but no plus.
    if (first == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool TryStrToBool(std::string_view text, bool& value) {
    std::int32_t number = 0;
    if (TryStrToInt(text, number)) {
        value = number != 0;
        return true;
    }
    double real = 0;
    // Also catches integers beyond 32 bits: "3000000000" fails above and is true here.
    if (TryStrToFloat(text, real)) {
        value = real != 0;
        return true;
    }
    // The words are compared with the text as passed, leading spaces included.
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view text) {
    bool value = false;
    if (!TryStrToBool(text, value)) {
        throw EConvertError(Format("'%s' is not a valid boolean value", {text}));
    }
    return value;
}

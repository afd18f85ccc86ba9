#pragma once
// Conversions between numbers, flags and text used by the typed reads and writes.

#include <cstdint>
#include <string>
#include <string_view>

// Decimal or hexadecimal ("$", "x", "X" or "0x" prefix) 32-bit integer after leading spaces
// (0x20 only); false on anything else, trailing characters included, or a value out of range.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// "-" for negative numbers, then the digits without leading zeros.
std::string IntToStr(std::int32_t value);

// A number (true unless zero), or "True"/"False" in any letter case; false for other text.
bool TryStrToBool(std::string_view text, bool& value);

// As TryStrToBool; raises EConvertError "'%s' is not a valid boolean value" on failure.
bool StrToBool(std::string_view text);

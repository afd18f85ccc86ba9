/*
 * Reduces numbers and flags to text: these reads and writes all end in GetString or WriteString,
 * so a subclass that supplies those two gets the typed calls with them.
 */
#include "ini/CustomIniFile.h"

#include "ini/NumberText.h"

std::int32_t TCustomIniFile::GetNumber(std::string_view section, std::string_view key,
                                       std::int32_t def) const {
    std::string text = GetString(section, key, std::string_view());
    // "0x1F" is read as the hexadecimal "$1F".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.replace(0, 2, "$");
    }
    std::int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

void TCustomIniFile::WriteNumber(std::string_view section, std::string_view key,
                                 std::int32_t value) {
    WriteString(section, key, IntToStr(value));
}

bool TCustomIniFile::GetFlag(std::string_view section, std::string_view key, bool def) const {
    // The default travels as 1 or 0, and any nonzero number counts as true: "-1" gives true, "yes"
    // gives def.
    return GetNumber(section, key, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteFlag(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

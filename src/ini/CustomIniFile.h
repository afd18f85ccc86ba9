#pragma once
// TCustomIniFile: the base of INI documents. Holds Path and defines the typed reads and writes
// in terms of GetString and WriteString.

#include <cstdint>
#include <string>
#include <string_view>

#include "ini/StringList.h"

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string path) : FPath(std::move(path)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    TCustomIniFile(TCustomIniFile&&) = default;
    TCustomIniFile& operator=(TCustomIniFile&&) = default;

    // The path exactly as passed to the constructor or ChangePath.
    const std::string& Path() const { return FPath; }

    // Everything after the first "=" of the key's line, or def when section or key is missing.
    virtual std::string GetString(std::string_view section, std::string_view key,
                                  std::string_view def) const = 0;
    // Replaces the key's line in place, or appends it (and the section when missing).
    virtual void WriteString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;
    // The key's text as a 32-bit integer ("0x" prefix read as hexadecimal); def when it is not.
    virtual std::int32_t GetNumber(std::string_view section, std::string_view key,
                                   std::int32_t def) const;
    virtual void WriteNumber(std::string_view section, std::string_view key, std::int32_t value);
    // GetNumber(section, key, def ? 1 : 0) != 0.
    virtual bool GetFlag(std::string_view section, std::string_view key, bool def) const;
    // "1" or "0".
    virtual void WriteFlag(std::string_view section, std::string_view key, bool value);
    virtual void GetSectionKeys(std::string_view section, TStringList& list) const = 0;
    virtual void GetSectionNames(TStringList& list) const = 0;
    virtual void GetSectionLines(std::string_view section, TStringList& list) const = 0;
    virtual void EraseSection(std::string_view section) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
    // Writes the whole document to Path: EFCreateError or EWriteError on failure.
    virtual void Save() = 0;

protected:
    std::string FPath;
};

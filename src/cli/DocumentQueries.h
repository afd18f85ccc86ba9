#pragma once
// Questions about a document that its interface answers only indirectly: whether a key or a
// section exists. Each costs a hash look-up or two, never a copy of a section.

#include <string_view>

class TMemIniFile;

// Whether section holds a line of key (a key present with an empty value counts).
bool HasKey(const TMemIniFile& doc, std::string_view section, std::string_view key);

// Whether the document has a section of that name (ASCII letter case ignored).
bool HasSection(const TMemIniFile& doc, std::string_view section);

// DeleteKey when the key is there; returns whether a line was removed.
bool DeleteExistingKey(TMemIniFile& doc, std::string_view section, std::string_view key);

// EraseSection; returns whether a section was removed.
bool EraseExistingSection(TMemIniFile& doc, std::string_view section);

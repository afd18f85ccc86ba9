#include "cli/DocumentQueries.h"

#include "ini/MemIniFile.h"

bool HasKey(const TMemIniFile& doc, std::string_view section, std::string_view key) {
    // A present key gives its value whatever the default is, so two different defaults both
    // coming back means there is no such line.
    return doc.GetString(section, key, "") != "" || doc.GetString(section, key, "x") != "x";
}

bool DeleteExistingKey(TMemIniFile& doc, std::string_view section, std::string_view key) {
    if (!HasKey(doc, section, key)) return false;
    doc.DeleteKey(section, key);
    return true;
}

bool EraseExistingSection(TMemIniFile& doc, std::string_view section) {
    const int before = doc.SectionCount();
    doc.EraseSection(section);
    return doc.SectionCount() < before;
}

bool HasSection(const TMemIniFile& doc, std::string_view section) {
    return doc.SectionIndex(section) >= 0;
}

#pragma once
// mimeapps.list: for each MIME type, lists of desktop file IDs in the groups "Default
// Applications" (the preferred program first) and "Added Associations".

#include <string>
#include <string_view>

#include "desktop/KeyFile.h"

inline constexpr const char* kDefaultApplications = "Default Applications";
inline constexpr const char* kAddedAssociations = "Added Associations";

// What PutFirstInList did to the type's line.
struct TListPut {
    bool Changed = false;    // false: id was first already, nothing changed
    bool HadLine = false;    // the type had a line in the group before
    std::string LineBefore;  // that line as it was, byte for byte
    std::string Written;     // the list value now
    bool NewGroup = false;   // the group was added
};

// Puts id first in the list of type in group (the line, and the group, added where missing).
TListPut PutFirstInList(TKeyFile& file, std::string_view group, const std::string& type,
                        std::string_view id);

// What TakeOutOfList did.
struct TListTakeOut {
    bool Changed = false;       // false: id was not in the list, nothing changed
    bool GroupRemoved = false;  // the group went with the line
};

// Takes id out of the list of type in group; a line left empty goes, and then with
// dropEmptyGroup its group, when nothing but blank lines is left in it.
TListTakeOut TakeOutOfList(TKeyFile& file, std::string_view group, const std::string& type,
                           std::string_view id, bool dropEmptyGroup);

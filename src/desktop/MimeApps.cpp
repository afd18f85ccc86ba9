/*
 * Changes one MIME type's list of desktop file IDs in a TKeyFile held in memory and reports what
 * was done; saving the file is up to the caller. Both functions look before they write, and when
 * nothing needs to change they return a default record and leave the lines alone.
 */
#include "desktop/MimeApps.h"

#include <algorithm>
#include <vector>

TListPut PutFirstInList(TKeyFile& file, std::string_view group, const std::string& type,
                        std::string_view id) {
    TListPut put;
    const long line = file.Key(group, type);
    const std::string before = line >= 0 ? file.Value(line) : std::string();
    const std::vector<std::string> items = KeyListItems(before);
    if (!items.empty() && items.front() == id) return put;
    put.Changed = true;
    put.HadLine = line >= 0;
    // Copied before Set, which overwrites this line.
    if (put.HadLine) put.LineBefore = file.Line(line);
    // id also leaves its old place, so it is listed once: "c" put into "a;b;c;" gives "c;a;b;".
    put.Written = std::string(id) + ";" + KeyListWithout(before, id);
    file.Set(group, type, put.Written, put.NewGroup);
    return put;
}

TListTakeOut TakeOutOfList(TKeyFile& file, std::string_view group, const std::string& type,
                           std::string_view id, bool dropEmptyGroup) {
    TListTakeOut taken;
    const long line = file.Key(group, type);
    if (line < 0) return taken;
    const std::string now = file.Value(line);
    const std::vector<std::string> items = KeyListItems(now);
    if (std::find(items.begin(), items.end(), id) == items.end()) return taken;
    taken.Changed = true;
    const std::string rest = KeyListWithout(now, id);
    if (rest.empty()) {
        taken.GroupRemoved = file.Remove(group, type, dropEmptyGroup);
    } else {
        bool unused = false;
        // The key was found above, so Set replaces its line and cannot add a group.
        file.Set(group, type, rest, unused);
    }
    return taken;
}

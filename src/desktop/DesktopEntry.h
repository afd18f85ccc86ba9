#pragma once
// Desktop entries (".desktop" files) that start an application: the Exec command for a
// program's path and the text of an entry.

#include <string>

// The Exec line's command for the program at path (quoted where the desktop entry rules
// require it; run through env when the path holds "%", which GLib cannot find the program by);
// empty when path cannot be written into a desktop entry (not UTF-8, control characters, "%"
// together with "=").
std::string DesktopExecCommand(const std::string& path);

// What an application's entry says (Type=Application, Terminal=false).
struct TApplicationEntry {
    std::string Name;
    std::string GenericName;
    std::string Comment;
    std::string Exec;  // the whole value, field codes included
    std::string Icon;
    bool NoDisplay = false;
    std::string Categories;  // "A;B;"
    std::string MimeTypes;   // "a/b;c/d;"
    std::string ExtraLine;   // a line of the writer's own ("X-...=..."), or empty
};

// The entry's file text, one "[Desktop Entry]" group.
std::string ApplicationEntryText(const TApplicationEntry& entry);

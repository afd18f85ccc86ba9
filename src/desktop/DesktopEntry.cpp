#include "desktop/DesktopEntry.h"

#include <string_view>

#include "base/CodePage.h"

std::string DesktopExecCommand(const std::string& path) {
    if (path.empty() || !IsValidUtf8(path)) return {};
    // Characters that make the desktop entry rules require a quoted argument.
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = false;
    std::string command;
    for (char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
        if (kReserved.find(c) != std::string_view::npos) quote = true;
        if (c == '%') {
            command += "%%";  // a literal "%" of the command line
        } else {
            command += c;
        }
    }
    if (quote) {
        // Inside double quotes a backslash goes before '"', '`', '$' and '\'; then the value's
        // own escape rule doubles every backslash.
        std::string quoted = "\"";
        for (char c : command) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
            quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        command = quoted + "\"";
    }
    if (path.find('%') == std::string::npos) return command;
    // GLib looks for the program under the Exec line's first word before it expands "%%", so
    // a program whose path holds "%" is not found and the entry is not loaded. env is found,
    // and runs the program once "%%" is "%" again. env would take a word with "=" for a
    // variable: such a path cannot be written.
    if (path.find('=') != std::string::npos) return {};
    return "env " + command;
}

std::string ApplicationEntryText(const TApplicationEntry& entry) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" +
        entry.Name + "\nGenericName=" + entry.GenericName + "\nComment=" + entry.Comment +
        "\nExec=" + entry.Exec + "\nIcon=" + entry.Icon + "\nTerminal=false\n";
    if (entry.NoDisplay) text += "NoDisplay=true\n";
    text += "Categories=" + entry.Categories + "\nMimeType=" + entry.MimeTypes + "\n";
    if (!entry.ExtraLine.empty()) text += entry.ExtraLine + "\n";
    return text;
}

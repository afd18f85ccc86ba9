#pragma once
// TKeyFile: a freedesktop.org key file (mimeapps.list, a desktop entry) held line by line, so
// that every line not changed is written back byte for byte: "[group]" headers, "key=value"
// lines, "#" comments. Keys are found in their group; blanks around keys and values, and the
// CR of a CR LF line, do not count.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TKeyFile final {
public:
    explicit TKeyFile(const std::string& text);

    // The text with every line as it is now; a final line end only where the text read had one.
    std::string Text() const;

    // The line index of the group's header, or -1.
    long Group(std::string_view group) const;
    // The index of the line of key inside group, or -1.
    long Key(std::string_view group, std::string_view key) const;

    const std::string& Line(long line) const { return FLines[static_cast<std::size_t>(line)]; }
    void SetLine(long line, std::string text) {
        FLines[static_cast<std::size_t>(line)] = std::move(text);
    }
    // The value of the key line at index line, without its blanks.
    std::string Value(long line) const;

    // Sets key in group to value: its line is replaced, or a new one goes after the group's
    // last line that is not blank (the group is added at the end when missing; newGroup then
    // says so).
    void Set(std::string_view group, std::string_view key, const std::string& value,
             bool& newGroup);

    // Removes the key's line; with dropEmptyGroup, then also the group's header when nothing
    // but blank lines is left in it (true when it went).
    bool Remove(std::string_view group, std::string_view key, bool dropEmptyGroup);

private:
    bool IsHeader(std::size_t i, std::string_view group) const;
    std::size_t GroupEnd(long header) const;

    std::vector<std::string> FLines;
    bool FFinalNewline = true;
};

// The blanks of a key file around a line or value: spaces and tabs, and the CR of a CR LF line.
std::string_view TrimKeyBlanks(std::string_view text);

// The items of a list value ("a.desktop;b.desktop;"), blanks and empty items left out.
std::vector<std::string> KeyListItems(std::string_view value);
// The list value without the items equal to item, each left item followed by ";".
std::string KeyListWithout(std::string_view value, std::string_view item);

/*
 * Edits a key file as a plain vector of lines: the constructor splits the text at line feeds,
 * Group and Key find lines by scanning, Set and Remove change them, and Text joins them again. No
 * index of groups or keys is kept, so a search sees the latest edit. A line number from Group or
 * Key holds only until Set or Remove inserts or erases a line, and Value takes it without a range
 * check.
 */
#include "desktop/KeyFile.h"

std::string_view TrimKeyBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string> KeyListItems(std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // With "a;" the second pass starts at 2, equal to the size, and yields an empty item that is
    // dropped; with "a;b" the last item ends at the text's end and start becomes 4, which stops
    // the loop.
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view item = TrimKeyBlanks(value.substr(start, end - start));
        if (!item.empty()) items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

// Rebuilding from the items also normalizes the list: " a ;b;;c" without "b" gives "a;c;".
std::string KeyListWithout(std::string_view value, std::string_view item) {
    std::string list;
    for (const std::string& each : KeyListItems(value)) {
        if (each != item) list += each + ";";
    }
    return list;
}

TKeyFile::TKeyFile(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            FLines.push_back(text.substr(start));
            // "a\nb" and "a\nb\n" give the same two lines, so this flag alone tells them apart.
            // Empty text has no lines and leaves it true, so lines added later end in a line feed.
            FFinalNewline = false;
            break;
        }
        FLines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string TKeyFile::Text() const {
    std::string text;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        text += FLines[i];
        if (i + 1 < FLines.size() || FFinalNewline) text += '\n';
    }
    return text;
}

long TKeyFile::Group(std::string_view group) const {
    // The first matching header wins; keys under a second header of the same name are not
    // searched.
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (IsHeader(i, group)) return static_cast<long>(i);
    }
    return -1;
}

long TKeyFile::Key(std::string_view group, std::string_view key) const {
    const long header = Group(group);
    if (header < 0) return -1;
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < GroupEnd(header); ++i) {
        const std::string_view line = FLines[i];
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        if (TrimKeyBlanks(line.substr(0, equals)) == key) return static_cast<long>(i);
    }
    return -1;
}

std::string TKeyFile::Value(long line) const {
    const std::string_view text = FLines[static_cast<std::size_t>(line)];
    // Cuts at the first "=", so a value may hold more of them: "k=a=b" gives "a=b".
    return std::string(TrimKeyBlanks(text.substr(text.find('=') + 1)));
}

void TKeyFile::Set(std::string_view group, std::string_view key, const std::string& value,
                   bool& newGroup) {
    const std::string line = std::string(key) + "=" + value;
    newGroup = false;
    if (const long index = Key(group, key); index >= 0) {
        FLines[static_cast<std::size_t>(index)] = line;
        return;
    }
    long header = Group(group);
    if (header < 0) {
        FLines.push_back("[" + std::string(group) + "]");
        header = static_cast<long>(FLines.size()) - 1;
        newGroup = true;
    }
    // After the group's last line that is not blank, so blank separators stay below it.
    std::size_t at = GroupEnd(header);
    // With the header at 0, a key at 1, blanks at 2 and 3 and the next header at 4, at goes from 4
    // to 2. The lower bound keeps the new line below the header when the group holds only blanks.
    while (at > static_cast<std::size_t>(header) + 1 && TrimKeyBlanks(FLines[at - 1]).empty())
        --at;
    FLines.insert(FLines.begin() + static_cast<long>(at), line);
}

bool TKeyFile::Remove(std::string_view group, std::string_view key, bool dropEmptyGroup) {
    const long index = Key(group, key);
    if (index >= 0) FLines.erase(FLines.begin() + index);
    // Looked up even when the key was not found, so a group that was already empty can go too.
    const long header = Group(group);
    if (!dropEmptyGroup || header < 0) return false;
    const std::size_t end = GroupEnd(header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        // A "#" comment counts as content and keeps the group.
        if (!TrimKeyBlanks(FLines[i]).empty()) return false;
    }
    FLines.erase(FLines.begin() + header, FLines.begin() + static_cast<long>(end));
    return true;
}

bool TKeyFile::IsHeader(std::size_t i, std::string_view group) const {
    const std::string_view line = TrimKeyBlanks(FLines[i]);
    // The size test comes first: it guarantees at least two characters, so front and back are
    // never called on an empty line.
    return line.size() == group.size() + 2 && line.front() == '[' && line.back() == ']' &&
           line.substr(1, group.size()) == group;
}

std::size_t TKeyFile::GroupEnd(long header) const {
    std::size_t i = static_cast<std::size_t>(header) + 1;
    // substr on an empty line gives an empty view, so blank lines pass; any line starting with "["
    // ends the group, whatever follows.
    while (i < FLines.size() && TrimKeyBlanks(FLines[i]).substr(0, 1) != "[")
        ++i;
    return i;
}

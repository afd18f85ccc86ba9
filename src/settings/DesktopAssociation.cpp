#include "settings/DesktopAssociation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/TextEscape.h"
#include "base/TextRules.h"
#include "ini/MemIniFile.h"
#include "ini/StringList.h"
#include "platform/AppPaths.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

namespace {

constexpr const char* kDesktopId = "org.example.dazirever.DazIrever.desktop";
constexpr const char* kIconName = "org.example.dazirever.DazIrever";
constexpr const char* kIniType = "application/x-wine-extension-ini";
constexpr std::string_view kOwnTypePrefix = "application/x-dazirever-";
// The line that marks a desktop entry as written by us (and so ours to change or remove).
constexpr std::string_view kGeneratedMark = "X-DazIrever-Generated=true";
constexpr const char* kDefaultGroup = "Default Applications";
constexpr const char* kAddedGroup = "Added Associations";
// The record's section for the groups of mimeapps.list that we added (no extension has this
// name: it is no plain suffix).
constexpr const char* kGroupsSection = "*";

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// An extension that can stand in a glob "*.ext" and a MIME type name as it is.
bool IsPlainExtension(std::string_view ext) {
    if (ext.empty() || ext.size() > 64 || !IsAsciiAlnum(ext.front())) return false;
    return std::all_of(ext.begin(), ext.end(), [](char c) {
        return IsAsciiAlnum(c) || c == '+' || c == '-' || c == '_' || c == '.';
    });
}

std::string ReadText(const std::string& path) {
    TFileBytes bytes;
    switch (ReadWholeFile(path, bytes)) {
        case TReadResult::Ok:
            return std::string(bytes.Data.get(), bytes.Size);
        case TReadResult::Missing:
            return {};
        case TReadResult::CannotOpen:
            break;
    }
    throw EFOpenError(path);
}

void WriteText(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) ForceDirectories(path.substr(0, slash + 1));
    const TWriteResult result = ReplaceFileContent(
        path, text.size(), [&](TOutputBuffer& out) { out.Append(std::string_view(text)); });
    if (result == TWriteResult::CannotCreate) throw EFCreateError(path);
    if (result == TWriteResult::WriteFailed) throw EWriteError();
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) != 0 && FileExists(path)) throw EFCreateError(path);
}

// The blanks of a key file (mimeapps.list, desktop entries) around a line or value: spaces and
// tabs, and the CR of a CR LF line.
std::string_view TrimKeyBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A key file such as mimeapps.list, line by line, so that every line we do not change is
// written back byte for byte.
class TKeyFileLines {
public:
    explicit TKeyFileLines(const std::string& text) {
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                FLines.push_back(text.substr(start));
                FFinalNewline = false;
                break;
            }
            FLines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < FLines.size(); ++i) {
            text += FLines[i];
            if (i + 1 < FLines.size() || FFinalNewline) text += '\n';
        }
        return text;
    }

    // The line index of the group's header, or -1.
    long Group(std::string_view group) const {
        for (std::size_t i = 0; i < FLines.size(); ++i) {
            if (IsHeader(i, group)) return static_cast<long>(i);
        }
        return -1;
    }

    // The index of the line of key inside group, or -1.
    long Key(std::string_view group, std::string_view key) const {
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

    const std::string& Line(long line) const { return FLines[static_cast<std::size_t>(line)]; }
    void SetLine(long line, std::string text) {
        FLines[static_cast<std::size_t>(line)] = std::move(text);
    }

    std::string Value(long line) const {
        const std::string_view text = FLines[static_cast<std::size_t>(line)];
        return std::string(TrimKeyBlanks(text.substr(text.find('=') + 1)));
    }

    // Sets key in group to value: its line is replaced, or a new one goes after the group's
    // last line (the group is added at the end when missing; newGroup then says so).
    void Set(std::string_view group, std::string_view key, const std::string& value,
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
        while (at > static_cast<std::size_t>(header) + 1 && TrimKeyBlanks(FLines[at - 1]).empty())
            --at;
        FLines.insert(FLines.begin() + static_cast<long>(at), line);
    }

    // Removes the key's line; with dropEmptyGroup, then also the group's header when nothing
    // but blank lines is left in it (true when it went).
    bool Remove(std::string_view group, std::string_view key, bool dropEmptyGroup) {
        const long index = Key(group, key);
        if (index >= 0) FLines.erase(FLines.begin() + index);
        const long header = Group(group);
        if (!dropEmptyGroup || header < 0) return false;
        const std::size_t end = GroupEnd(header);
        for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
            if (!TrimKeyBlanks(FLines[i]).empty()) return false;
        }
        FLines.erase(FLines.begin() + header, FLines.begin() + static_cast<long>(end));
        return true;
    }

private:
    bool IsHeader(std::size_t i, std::string_view group) const {
        const std::string_view line = TrimKeyBlanks(FLines[i]);
        return line.size() == group.size() + 2 && line.front() == '[' && line.back() == ']' &&
               line.substr(1, group.size()) == group;
    }

    std::size_t GroupEnd(long header) const {
        std::size_t i = static_cast<std::size_t>(header) + 1;
        while (i < FLines.size() && TrimKeyBlanks(FLines[i]).substr(0, 1) != "[")
            ++i;
        return i;
    }

    std::vector<std::string> FLines;
    bool FFinalNewline = true;
};

// Texts of mimeapps.list kept in the record: bytes other than printable ASCII, and the
// backslash, as \xHH, so blanks and line ends come back exactly.
constexpr TEscapeStyle kRecordEscapes{
    "", [](unsigned char byte) { return byte <= 0x20 || byte >= 0x7F || byte == '\\'; }};

std::string Escape(std::string_view text) {
    std::string escaped;
    AppendEscapedText(escaped, text, kRecordEscapes);
    return escaped;
}

std::string Unescape(std::string_view text) {
    std::string plain;
    std::size_t unused = 0;
    DecodeEscapes(text, kRecordEscapes, TBadEscape::Keep, plain, unused);
    return plain;
}

// The desktop file IDs of a list value ("a.desktop;b.desktop;").
std::vector<std::string> ListItems(std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view item = TrimKeyBlanks(value.substr(start, end - start));
        if (!item.empty()) items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

std::string ListWithout(std::string_view value, std::string_view id) {
    std::string list;
    for (const std::string& item : ListItems(value)) {
        if (item != id) list += item + ";";
    }
    return list;
}

// The MIME type that an installed database gives "*.ext" (a globs2 line "weight:type:glob"),
// or empty.
std::string InstalledTypeOf(const std::vector<std::string>& dataDirs, const std::string& ext) {
    const std::string pattern = "*." + ext;
    for (const std::string& dir : dataDirs) {
        std::string globs;
        try {
            globs = ReadText(dir + "mime/globs2");
        } catch (const Exception&) {
            continue;  // an unreadable database is no database
        }
        std::size_t start = 0;
        while (start < globs.size()) {
            std::size_t end = globs.find('\n', start);
            if (end == std::string::npos) end = globs.size();
            const std::string_view line(globs.data() + start, end - start);
            start = end + 1;
            const std::size_t first = line.find(':');
            const std::size_t second =
                first == std::string_view::npos ? first : line.find(':', first + 1);
            if (line.empty() || line.front() == '#' || second == std::string_view::npos) continue;
            std::string_view glob = line.substr(second + 1);
            glob = glob.substr(0, glob.find(':'));  // flags follow after another ":"
            if (SameText(glob, pattern))
                return std::string(line.substr(first + 1, second - first - 1));
        }
    }
    return {};
}

std::string MimePackage(const std::string& type, const std::string& ext) {
    const std::string upper = UpperCase(ext);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           type +
           "\">\n"
           "    <comment>" +
           upper +
           " file</comment>\n"
           "    <sub-class-of type=\"text/plain\"/>\n"
           "    <glob pattern=\"*." +
           ext +
           "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

}  // namespace

TDesktopPlaces TDesktopPlaces::FromEnvironment() {
    TDesktopPlaces places;
    places.DataHome = UserDataHome();
    places.ConfigHome = UserConfigHome();
    places.DataDirs = SystemDataDirs();
    const std::string programDir = UserConfigDir();
    if (!programDir.empty()) places.RecordFile = programDir + "desktop-association.ini";
    return places;
}

const char* TDesktopAssociation::DesktopId() {
    return kDesktopId;
}

const char* TDesktopAssociation::IniMimeType() {
    return kIniType;
}

std::string TDesktopAssociation::ExecCommand(const std::string& path) {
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

TDesktopAssociation::TDesktopAssociation(std::string exePath, TDesktopPlaces places, TRunner run)
    : FExePath(std::move(exePath)), FPlaces(std::move(places)), FRun(std::move(run)) {}

namespace {

// Puts the program first in the type's list of group, noting in record the line as it was
// and as written; false when the program was first already.
bool AddToList(TKeyFileLines& lines, TMemIniFile& record, const std::string& key, const char* group,
               const std::string& prefix, const std::string& type) {
    const long line = lines.Key(group, type);
    const std::string before = line >= 0 ? lines.Value(line) : std::string();
    const std::vector<std::string> items = ListItems(before);
    if (!items.empty() && items.front() == kDesktopId) return false;
    const std::string written = std::string(kDesktopId) + ";" + ListWithout(before, kDesktopId);
    const std::string beforeLine = line >= 0 ? lines.Line(line) : std::string();
    bool newGroup = false;
    lines.Set(group, type, written, newGroup);
    record.WriteString(key, prefix + "Written", Escape(written));
    record.WriteString(key, prefix + "Before", line >= 0 ? Escape(beforeLine) : "-");
    if (newGroup) record.WriteString(kGroupsSection, prefix + "NewGroup", "1");
    return true;
}

// Takes back what AddToList noted: a line unchanged since goes back to what it was, byte for
// byte (or away, with a group we added when it is left empty); a line changed since loses only
// the program. False when nothing was changed.
bool RemoveFromList(TKeyFileLines& lines, TMemIniFile& record, const std::string& key,
                    const char* group, const std::string& prefix, const std::string& type) {
    TStringList keys;
    record.GetSectionKeys(key, keys);
    const long line = lines.Key(group, type);
    if (keys.IndexOfText(prefix + "Written") < 0 || line < 0) return false;
    const std::string now = lines.Value(line);
    // A group we added goes when the last line in it goes.
    const bool ownGroup = record.GetString(kGroupsSection, prefix + "NewGroup", "") == "1";
    const auto removeLine = [&] {
        if (lines.Remove(group, type, ownGroup))
            record.DeleteKey(kGroupsSection, prefix + "NewGroup");
    };
    if (now == Unescape(record.GetString(key, prefix + "Written", ""))) {
        const std::string before = record.GetString(key, prefix + "Before", "-");
        if (before == "-") {
            removeLine();
        } else {
            lines.SetLine(line, Unescape(before));
        }
        return true;
    }
    const std::vector<std::string> items = ListItems(now);
    if (std::find(items.begin(), items.end(), kDesktopId) == items.end()) return false;
    const std::string rest = ListWithout(now, kDesktopId);
    bool unused = false;
    if (rest.empty()) {
        removeLine();
    } else {
        lines.Set(group, type, rest, unused);
    }
    return true;
}

}  // namespace

void TDesktopAssociation::Associate(std::string_view ext, bool enable) {
    if (!IsPlainExtension(ext) || FPlaces.DataHome.empty() || FPlaces.ConfigHome.empty() ||
        FPlaces.RecordFile.empty()) {
        return;
    }
    // Unregistering something never registered touches no file.
    if (!enable && !FileExists(FPlaces.RecordFile)) return;

    const std::string key = Lower(ext);
    const std::string packageFile =
        FPlaces.DataHome + "mime/packages/" + kIconName + "-" + key + ".xml";
    const std::string entryFile = FPlaces.DataHome + "applications/" + kDesktopId;
    const std::string mimeApps = FPlaces.ConfigHome + "mimeapps.list";
    const char* const groups[] = {kDefaultGroup, kAddedGroup};
    const std::string prefixes[] = {"Default", "Added"};

    TMemIniFile record(FPlaces.RecordFile);
    // Checking an extension again that is registered already leaves every file as it is.
    const std::string recordRead = FileExists(FPlaces.RecordFile) ? record.SaveToText() : "";
    TStringList recorded;
    record.GetSectionNames(recorded);
    const bool known = recorded.IndexOfText(key) >= 0;
    if (!enable && !known) return;

    const bool ownEntry =
        FileExists(entryFile) && ReadText(entryFile).find(kGeneratedMark) != std::string::npos;
    bool installedEntry = FileExists(entryFile) && !ownEntry;
    for (const std::string& dir : FPlaces.DataDirs)
        installedEntry = installedEntry || FileExists(dir + "applications/" + kDesktopId);
    // Without an installed entry, and with a path no entry can hold, nothing could open the
    // files: leave the desktop alone.
    if (enable && !installedEntry && ExecCommand(FExePath).empty()) return;

    bool writePackage = false;
    bool removePackage = false;
    bool entryChanged = false;
    std::string type = record.GetString(key, "Type", "");
    TKeyFileLines lines(ReadText(mimeApps));
    bool listsChanged = false;
    if (enable && !FileExists(mimeApps)) record.WriteString(kGroupsSection, "NewFile", "1");
    if (enable) {
        if (type.empty()) {
            std::vector<std::string> databases{FPlaces.DataHome};
            databases.insert(databases.end(), FPlaces.DataDirs.begin(), FPlaces.DataDirs.end());
            type = InstalledTypeOf(databases, key);
            if (type.empty()) {
                type = key == "ini" ? std::string(kIniType) : std::string(kOwnTypePrefix) + key;
                record.WriteString(key, "Package", "1");
                writePackage = true;
            }
            record.WriteString(key, "Type", type);
        }
        if (!installedEntry && record.GetString(key, "Entry", "") != "1") {
            record.WriteString(key, "Entry", "1");
            entryChanged = true;
        }
        for (int i = 0; i < 2; ++i)
            listsChanged =
                AddToList(lines, record, key, groups[i], prefixes[i], type) || listsChanged;
    } else {
        for (int i = 0; i < 2; ++i)
            listsChanged =
                RemoveFromList(lines, record, key, groups[i], prefixes[i], type) || listsChanged;
        removePackage = record.GetString(key, "Package", "") == "1";
        entryChanged = record.GetString(key, "Entry", "") == "1";
        record.EraseSection(key);
    }
    // The record is written before the changes it notes when registering, and after them when
    // unregistering: a failure half-way leaves nothing of ours unrecorded.
    if (enable && (recordRead.empty() || record.SaveToText() != recordRead)) SaveRecord(record);
    if (writePackage) WriteText(packageFile, MimePackage(type, key));
    if (removePackage) RemoveFile(packageFile);
    if (listsChanged) {
        // A mimeapps.list we made goes again when nothing is left in it.
        const std::string text = lines.Text();
        // A link in its place (dotfiles) is the user's: written through, never removed.
        if (!enable && text.empty() && record.GetString(kGroupsSection, "NewFile", "") == "1" &&
            !IsSymbolicLink(mimeApps)) {
            RemoveFile(mimeApps);
            record.DeleteKey(kGroupsSection, "NewFile");
        } else {
            WriteText(mimeApps, text);
        }
    }
    if (entryChanged) WriteUserEntry(record, entryFile, ownEntry);
    if (!enable) SaveRecord(record);
    if (writePackage || removePackage) FRun("update-mime-database", {FPlaces.DataHome + "mime"});
    if (entryChanged) FRun("update-desktop-database", {FPlaces.DataHome + "applications"});
}

void TDesktopAssociation::SaveRecord(TMemIniFile& record) const {
    TStringList left;
    record.GetSectionNames(left);
    // With no extension left, nothing of ours is left to take back.
    if (left.Count() == 0 || (left.Count() == 1 && left.Strings(0) == kGroupsSection)) {
        RemoveFile(FPlaces.RecordFile);
        return;
    }
    const std::size_t slash = FPlaces.RecordFile.rfind('/');
    if (slash != std::string::npos) ForceDirectories(FPlaces.RecordFile.substr(0, slash + 1));
    record.Save();
}

void TDesktopAssociation::WriteUserEntry(const TMemIniFile& record, const std::string& entryFile,
                                         bool ownEntry) const {
    // The entry lists every type registered through it; it goes with the last of them.
    TStringList sections;
    record.GetSectionNames(sections);
    std::string types;
    for (int i = 0; i < sections.Count(); ++i) {
        if (record.GetString(sections.Strings(i), "Entry", "") == "1")
            types += record.GetString(sections.Strings(i), "Type", "") + ";";
    }
    if (types.empty()) {
        if (ownEntry) RemoveFile(entryFile);
        return;
    }
    WriteText(entryFile,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Daz Irever\n"
              "GenericName=INI File Editor\n"
              "Comment=Edit ini files by sections\n"
              "Exec=" +
                  ExecCommand(FExePath) +
                  " %f\n"
                  "Icon=" +
                  std::string(kIconName) +
                  "\n"
                  "Terminal=false\n"
                  "NoDisplay=true\n"
                  "Categories=Utility;TextEditor;\n"
                  "MimeType=" +
                  types + "\n" + std::string(kGeneratedMark) + "\n");
}

#include "settings/DesktopAssociation.h"

#include <algorithm>
#include <utility>

#include "base/TextEscape.h"
#include "desktop/DesktopEntry.h"
#include "desktop/DesktopFiles.h"
#include "desktop/KeyFile.h"
#include "desktop/MimeApps.h"
#include "desktop/MimeDatabase.h"
#include "ini/MemIniFile.h"
#include "ini/StringList.h"
#include "platform/AppPaths.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kDesktopId = "org.example.dazirever.DazIrever.desktop";
constexpr const char* kIconName = "org.example.dazirever.DazIrever";
constexpr const char* kIniType = "application/x-wine-extension-ini";
constexpr std::string_view kOwnTypePrefix = "application/x-dazirever-";
// The line that marks a desktop entry as written by us (and so ours to change or remove).
constexpr std::string_view kGeneratedMark = "X-DazIrever-Generated=true";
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

TDesktopAssociation::TDesktopAssociation(std::string exePath, TDesktopPlaces places, TRunner run)
    : FExePath(std::move(exePath)), FPlaces(std::move(places)), FRun(std::move(run)) {}

namespace {

// Puts the program first in the type's list of group, noting in record the line as it was
// and as written; false when the program was first already.
bool AddToList(TKeyFile& lines, TMemIniFile& record, const std::string& key, const char* group,
               const std::string& prefix, const std::string& type) {
    const TListPut put = PutFirstInList(lines, group, type, kDesktopId);
    if (!put.Changed) return false;
    record.WriteString(key, prefix + "Written", Escape(put.Written));
    record.WriteString(key, prefix + "Before", put.HadLine ? Escape(put.LineBefore) : "-");
    if (put.NewGroup) record.WriteString(kGroupsSection, prefix + "NewGroup", "1");
    return true;
}

// Takes back what AddToList noted: a line unchanged since goes back to what it was, byte for
// byte (or away, with a group we added when it is left empty); a line changed since loses only
// the program. False when nothing was changed.
bool RemoveFromList(TKeyFile& lines, TMemIniFile& record, const std::string& key, const char* group,
                    const std::string& prefix, const std::string& type) {
    TStringList keys;
    record.GetSectionKeys(key, keys);
    const long line = lines.Key(group, type);
    if (keys.IndexOfText(prefix + "Written") < 0 || line < 0) return false;
    // A group we added goes when the last line in it goes.
    const bool ownGroup = record.GetString(kGroupsSection, prefix + "NewGroup", "") == "1";
    const auto noteGroupGone = [&](bool gone) {
        if (gone) record.DeleteKey(kGroupsSection, prefix + "NewGroup");
    };
    if (lines.Value(line) == Unescape(record.GetString(key, prefix + "Written", ""))) {
        const std::string before = record.GetString(key, prefix + "Before", "-");
        if (before == "-") {
            noteGroupGone(lines.Remove(group, type, ownGroup));
        } else {
            lines.SetLine(line, Unescape(before));
        }
        return true;
    }
    const TListTakeOut taken = TakeOutOfList(lines, group, type, kDesktopId, ownGroup);
    noteGroupGone(taken.GroupRemoved);
    return taken.Changed;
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
    const char* const groups[] = {kDefaultApplications, kAddedAssociations};
    const std::string prefixes[] = {"Default", "Added"};

    TMemIniFile record(FPlaces.RecordFile);
    // Checking an extension again that is registered already leaves every file as it is.
    const std::string recordRead = FileExists(FPlaces.RecordFile) ? record.SaveToText() : "";
    TStringList recorded;
    record.GetSectionNames(recorded);
    const bool known = recorded.IndexOfText(key) >= 0;
    if (!enable && !known) return;

    const bool ownEntry = FileExists(entryFile) &&
                          ReadDesktopFile(entryFile).find(kGeneratedMark) != std::string::npos;
    bool installedEntry = FileExists(entryFile) && !ownEntry;
    for (const std::string& dir : FPlaces.DataDirs)
        installedEntry = installedEntry || FileExists(dir + "applications/" + kDesktopId);
    // Without an installed entry, and with a path no entry can hold, nothing could open the
    // files: leave the desktop alone.
    if (enable && !installedEntry && DesktopExecCommand(FExePath).empty()) return;

    bool writePackage = false;
    bool removePackage = false;
    bool entryChanged = false;
    std::string type = record.GetString(key, "Type", "");
    TKeyFile lines(ReadDesktopFile(mimeApps));
    bool listsChanged = false;
    if (enable && !FileExists(mimeApps)) record.WriteString(kGroupsSection, "NewFile", "1");
    if (enable) {
        if (type.empty()) {
            std::vector<std::string> databases{FPlaces.DataHome};
            databases.insert(databases.end(), FPlaces.DataDirs.begin(), FPlaces.DataDirs.end());
            type = InstalledMimeType(databases, key);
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
    if (writePackage) WriteDesktopFile(packageFile, MimePackageText(type, key));
    if (removePackage) RemoveDesktopFile(packageFile);
    if (listsChanged) {
        // A mimeapps.list we made goes again when nothing is left in it.
        const std::string text = lines.Text();
        // A link in its place (dotfiles) is the user's: written through, never removed.
        if (!enable && text.empty() && record.GetString(kGroupsSection, "NewFile", "") == "1" &&
            !IsSymbolicLink(mimeApps)) {
            RemoveDesktopFile(mimeApps);
            record.DeleteKey(kGroupsSection, "NewFile");
        } else {
            WriteDesktopFile(mimeApps, text);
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
        RemoveDesktopFile(FPlaces.RecordFile);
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
        if (ownEntry) RemoveDesktopFile(entryFile);
        return;
    }
    TApplicationEntry entry;
    entry.Name = "Daz Irever";
    entry.GenericName = "INI File Editor";
    entry.Comment = "Edit ini files by sections";
    entry.Exec = DesktopExecCommand(FExePath) + " %f";
    entry.Icon = kIconName;
    entry.NoDisplay = true;  // opens files; the menus list the installed entry, if any
    entry.Categories = "Utility;TextEditor;";
    entry.MimeTypes = types;
    entry.ExtraLine = kGeneratedMark;
    WriteDesktopFile(entryFile, ApplicationEntryText(entry));
}

#include "settings/Options.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "ini/NumberText.h"
#include "ini/WordRules.h"
#include "platform/FileLock.h"

namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kAssociateList = "Associate List";
constexpr std::string_view kRecentFiles = "Recent Files";

}  // namespace

std::unique_ptr<TIniOptions> IniOptions;

TIniOptions::TIniOptions() = default;

TIniOptions::~TIniOptions() = default;

void TIniOptions::OpenOptions(const std::string& path) {
    // The new document is made before the old one goes, so a file that cannot be read leaves
    // the store as it was.
    FIniFile = TMemIniFile::CreateForPath(path);
    ReadOptions();
}

void TIniOptions::ReadOptions() {
    if (!FIniFile) return;
    FontSize = FIniFile->GetNumber(kOptions, "FontSize", 10);
    FontName = FIniFile->GetString(kOptions, "FontName", "");
    Backup = FIniFile->GetFlag(kOptions, "Backup", true);
    LoadLastFile = FIniFile->GetFlag(kOptions, "LoadLastFile", true);
    EnableAssociate = FIniFile->GetFlag(kOptions, "EnableAssociate", true);
    ExternalEditor = FIniFile->GetString(kOptions, "ExternalEditor", "");
    KeepLayout = FIniFile->GetFlag(kOptions, "KeepLayout", true);
    HashComments = FIniFile->GetFlag(kOptions, "HashComments", false);
    ShowComments = FIniFile->GetFlag(kOptions, "ShowComments", true);
    WindowLeft = FIniFile->GetNumber(kOptions, "WindowLeft", 0);
    WindowTop = FIniFile->GetNumber(kOptions, "WindowTop", 0);
    WindowWidth = FIniFile->GetNumber(kOptions, "WindowWidth", 0);
    WindowHeight = FIniFile->GetNumber(kOptions, "WindowHeight", 0);
    WindowMaximized = FIniFile->GetFlag(kOptions, "WindowMaximized", false);
    SplitterPosition = FIniFile->GetNumber(kOptions, "SplitterPosition", 0);
    KeyColumnWidth = FIniFile->GetNumber(kOptions, "KeyColumnWidth", 0);
    // Read only: kept by hand in the file (Edit Option), so that the described settings are the
    // ones written back.
    UndoMemoryLimit = FIniFile->GetNumber(kOptions, "UndoMemoryLimit", kDefaultUndoMemoryLimit);
    if (UndoMemoryLimit < 1) UndoMemoryLimit = kDefaultUndoMemoryLimit;
    FIniFile->GetSectionLines(kAssociateList, AssociateList);
    if (AssociateList.Empty()) AssociateList.Add("ini=0");
    FIniFile->GetSectionKeys(kRecentFiles, RecentFiles);
    FSynced.clear();
    for (const auto& [key, value] : SettingTexts())
        FSynced[std::string(key)] = value;
}

std::vector<std::pair<std::string_view, std::string>> TIniOptions::SettingTexts() const {
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    return {{"FontSize", IntToStr(FontSize)},
            {"FontName", FontName},
            {"ExternalEditor", ExternalEditor},
            {"Backup", flag(Backup)},
            {"LoadLastFile", flag(LoadLastFile)},
            {"EnableAssociate", flag(EnableAssociate)},
            {"KeepLayout", flag(KeepLayout)},
            {"HashComments", flag(HashComments)},
            {"ShowComments", flag(ShowComments)},
            {"WindowLeft", IntToStr(WindowLeft)},
            {"WindowTop", IntToStr(WindowTop)},
            {"WindowWidth", IntToStr(WindowWidth)},
            {"WindowHeight", IntToStr(WindowHeight)},
            {"WindowMaximized", flag(WindowMaximized)},
            {"SplitterPosition", IntToStr(SplitterPosition)},
            {"KeyColumnWidth", IntToStr(KeyColumnWidth)}};
}

void TIniOptions::WriteOptions() {
    if (!FIniFile) return;
    for (const auto& setting : SettingTexts()) {
        const std::string_view key = setting.first;
        const std::string& value = setting.second;
        constexpr std::string_view kMissing = "\x01";
        const bool missing = FIniFile->GetString(kOptions, key, kMissing) == kMissing;
        // KeepLayout and HashComments are written once they differ from their defaults or
        // are present, so that a file without them keeps the six settings it always had.
        if (key == "KeepLayout" && missing && KeepLayout) continue;
        if (key == "HashComments" && missing && !HashComments) continue;
        if (key == "ShowComments" && missing && ShowComments) continue;
        // The window's place is written once the window has one to keep.
        if (missing && key.starts_with("Window") && WindowWidth <= 0) continue;
        if (missing && (key == "SplitterPosition" || key == "KeyColumnWidth") && value == "0") {
            continue;
        }
        // A key is written when the editor changed its setting (another program may have
        // changed the file's value meanwhile, and that stays otherwise) or the file lacks it;
        // the next save sets exactly those keys in the file as it is then.
        const auto synced = FSynced.find(std::string(key));
        if (!missing && synced != FSynced.end() && synced->second == value) continue;
        // A text that would not read back as itself (a line break would start lines of its
        // own, such as an [Options] section, in the file) is not stored: the file keeps its
        // value, and the setting holds for this run only.
        if (!StoresAsItself(TWordRole::Value, value)) continue;
        FIniFile->WriteString(kOptions, key, value);
        FSynced[std::string(key)] = value;
        const auto noted = std::find_if(FPending.begin(), FPending.end(),
                                        [key](const TPendingWrite& w) { return w.Key == key; });
        if (noted == FPending.end()) FPending.push_back({std::string(key)});
    }
}

void TIniOptions::UpdateOptionsFile() {
    if (HasFile()) SaveChanges();
}

bool TIniOptions::HasFile() const {
    return FIniFile && !FIniFile->Path().empty();
}

// Writes what this store changed into Options.ini as it is now, under the file's lock: the file
// is read again and only the keys written since the last save (and the recent list, when it
// changed) are set in it, so that a line added meanwhile by hand, by the command-line tool or by
// Edit Option stays. Another program's read-modify-write of the file is never interleaved.
void TIniOptions::SaveChanges() {
    TFileLock lock;
    lock.Take(FIniFile->Path(), kDefaultLockWait);
    auto now = TMemIniFile::CreateForPath(FIniFile->Path());
    // In the order they were made, so sections new to the file come in the same order.
    for (const TPendingWrite& write : FPending) {
        if (write.Key.empty()) {
            WriteRecentFiles(*now);
        } else {
            now->WriteString(kOptions, write.Key, FIniFile->GetString(kOptions, write.Key, ""));
        }
    }
    now->Save();
    FIniFile = std::move(now);
    FPending.clear();
}

void TIniOptions::WriteRecentFiles(TMemIniFile& doc) const {
    doc.EraseSection(kRecentFiles);
    for (int i = 0; i < RecentFiles.Count(); ++i) {
        if (StoresAsItself(TWordRole::Key, RecentFiles[i])) {
            doc.WriteString(kRecentFiles, RecentFiles[i], "");
        }
    }
}

bool TIniOptions::AddRecentFile(std::string_view path) {
    // A name that would not read back as itself (a line break, "=", a leading ";" or "[") could
    // end the section or add lines of its own to Options.ini: it is not recorded.
    if (!StoresAsItself(TWordRole::Key, path)) return false;
    const int index = RecentFiles.IndexOfText(path);
    if (index == 0) return false;
    if (index > 0) {
        RecentFiles.Move(index, 0);
    } else {
        RecentFiles.Insert(0, path);
    }
    return true;
}

void TIniOptions::SaveRecentFiles() {
    if (!FIniFile) return;
    WriteRecentFiles(*FIniFile);
    // The recent list is written last of all, as it is here.
    std::erase_if(FPending, [](const TPendingWrite& w) { return w.Key.empty(); });
    FPending.push_back({});
    if (HasFile()) SaveChanges();
}

void CreateGlobalOptions() {
    IniOptions = std::make_unique<TIniOptions>();
}

void DestroyGlobalOptions() {
    IniOptions.reset();
}

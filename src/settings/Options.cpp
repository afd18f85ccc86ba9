#include "settings/Options.h"

#include <utility>

#include "base/Errors.h"
#include "platform/FileLock.h"

namespace {

constexpr std::string_view kOptions = "Options";
constexpr std::string_view kAssociateList = "Associate List";
constexpr std::string_view kRecentFiles = "Recent Files";

// Writes doc to its file under the file's lock, so that another program's read-modify-write of
// the same file is never interleaved with this write.
void SaveLocked(TMemIniFile& doc) {
    TFileLock lock;
    if (lock.Acquire(doc.Path(), kDefaultLockWait) == TLockResult::Busy) {
        throw EFileLocked(doc.Path());
    }
    doc.Save();
}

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
    KeepLayout = FIniFile->GetFlag(kOptions, "KeepLayout", false);
    // Read only: kept by hand in the file (Edit Option), so that the described settings are the
    // ones written back.
    UndoMemoryLimit = FIniFile->GetNumber(kOptions, "UndoMemoryLimit", kDefaultUndoMemoryLimit);
    if (UndoMemoryLimit < 1) UndoMemoryLimit = kDefaultUndoMemoryLimit;
    FIniFile->GetSectionLines(kAssociateList, AssociateList);
    if (AssociateList.Empty()) AssociateList.Add("ini=0");
    FIniFile->GetSectionKeys(kRecentFiles, RecentFiles);
}

void TIniOptions::WriteOptions() {
    if (!FIniFile) return;
    FIniFile->WriteNumber(kOptions, "FontSize", FontSize);
    FIniFile->WriteString(kOptions, "FontName", FontName);
    FIniFile->WriteString(kOptions, "ExternalEditor", ExternalEditor);
    FIniFile->WriteFlag(kOptions, "Backup", Backup);
    FIniFile->WriteFlag(kOptions, "LoadLastFile", LoadLastFile);
    FIniFile->WriteFlag(kOptions, "EnableAssociate", EnableAssociate);
    if (KeepLayout || FIniFile->GetString(kOptions, "KeepLayout", "\x01") != "\x01") {
        FIniFile->WriteFlag(kOptions, "KeepLayout", KeepLayout);
    }
}

void TIniOptions::UpdateOptionsFile() {
    if (HasFile()) SaveLocked(*FIniFile);
}

bool TIniOptions::HasFile() const {
    return FIniFile && !FIniFile->Path().empty();
}

bool TIniOptions::AddRecentFile(std::string_view path) {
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
    FIniFile->EraseSection(kRecentFiles);
    for (int i = 0; i < RecentFiles.Count(); ++i) {
        FIniFile->WriteString(kRecentFiles, RecentFiles[i], "");
    }
    if (HasFile()) SaveLocked(*FIniFile);
}

void CreateGlobalOptions() {
    IniOptions = std::make_unique<TIniOptions>();
}

void DestroyGlobalOptions() {
    IniOptions.reset();
}

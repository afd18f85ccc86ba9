#include "settings/Options.h"

#include <utility>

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
}

void TIniOptions::UpdateOptionsFile() {
    if (HasFile()) FIniFile->Save();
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
    if (HasFile()) FIniFile->Save();
}

void CreateGlobalOptions() {
    IniOptions = std::make_unique<TIniOptions>();
}

void DestroyGlobalOptions() {
    IniOptions.reset();
}

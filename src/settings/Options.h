#pragma once
// TIniOptions: the options store. Holds the editor's settings, its recent-files list and its
// association list, read from and written to Options.ini through an in-memory INI document.
// IniOptions is the program's one instance, made at start-up.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/MemIniFile.h"
#include "ini/StringList.h"

class TIniOptions final {
public:
    // Empty lists, no document; settings are zero until ReadOptions.
    TIniOptions();
    // Releases the lists and the document; writes nothing.
    ~TIniOptions();
    TIniOptions(const TIniOptions&) = delete;
    TIniOptions& operator=(const TIniOptions&) = delete;

    // Makes a document for path (loaded when the file exists; no file is created) and reads the
    // settings from it. EFOpenError "Cannot open file %s" when the file exists but cannot be
    // read; the store then keeps its previous document and settings. With the empty path the
    // store holds the defaults and keeps its changes in memory: nothing is ever written (the
    // program's way on when Options.ini cannot be read, so that file is never replaced).
    void OpenOptions(const std::string& path);
    // Reads section "Options" (defaults for missing keys, and for numbers and flags that are no
    // integer), "Associate List" (or the single line "ini=0" when it is missing or empty) and
    // the key names of "Recent Files". Nothing without a document.
    void ReadOptions();
    // Writes into section "Options" of the document each of the six settings that changed since
    // it was read or last written, and each the document lacks: present keys change in place,
    // missing ones are appended. A setting left alone keeps whatever value the file has (another
    // program may have set it). The file does not change; the next save sets exactly these keys
    // in it. A text setting that would not read back as itself (a line break, blanks at an end)
    // is not written: it holds for this run only. Nothing without a document.
    void WriteOptions();
    // Saves the store's changes to its file: under the file's lock the file is read again, the
    // keys WriteOptions changed and the recent list (when it changed) are set in it, and it is
    // written whole; whatever else the file holds now stays. EFOpenError, EFCreateError,
    // EWriteError or a lock error on failure, with the file unchanged. Nothing without a
    // document, or for a document without a file.
    void UpdateOptionsFile();
    // Puts path at the top of RecentFiles: an entry equal to it (ASCII case ignored) moves there
    // keeping its spelling, otherwise path is inserted. True when the list changed. A path that
    // would not read back from Options.ini as itself (CR, LF, "=", a leading ";" or "[", blanks
    // at either end) is left out: false, nothing changes.
    bool AddRecentFile(std::string_view path);
    // Rewrites section "Recent Files" (at the end of the document) from RecentFiles, one line
    // "path=" per entry, and saves the changes as UpdateOptionsFile. Errors as there.
    // Nothing without a document; a document without a file is only changed in memory.
    void SaveRecentFiles();

    bool Backup = false;
    // Saving documents keeps their layout (comments, blank lines, spacing, line ends). Key
    // "KeepLayout" of section "Options", after the others; on by default (a save that drops a
    // file's comments loses data), written once it is off or present.
    bool KeepLayout = true;
    // Lines starting with "#" are comments in the documents opened, as ";" lines are. Key
    // "HashComments" after KeepLayout; off by default, written once it is on or present.
    bool HashComments = false;
    // "ShowComments" after HashComments: the comment pane under the grid and the commented-out
    // settings among its rows, while the layout is kept. On by default, written once it is off
    // or present.
    bool ShowComments = true;
    // The main window as it was left: outer size and place (0: none kept, the designed size is
    // used), maximized, the section list's width and the Key column's width. Keys "WindowLeft",
    // "WindowTop", "WindowWidth", "WindowHeight", "WindowMaximized", "SplitterPosition" and
    // "KeyColumnWidth" after the others; each written once it is set or present.
    std::int32_t WindowLeft = 0;
    std::int32_t WindowTop = 0;
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    bool WindowMaximized = false;
    std::int32_t SplitterPosition = 0;
    std::int32_t KeyColumnWidth = 0;

private:
    bool HasFile() const;
    void SaveChanges();
    void WriteRecentFiles(TMemIniFile& doc) const;
    // The settings as the texts WriteOptions writes, by key, in write order.
    std::vector<std::pair<std::string_view, std::string>> SettingTexts() const;

    std::unique_ptr<TMemIniFile> FIniFile;
    // What changed since the last save, in order: a key of section "Options" that WriteOptions
    // changed, or (Key empty) the section "Recent Files" rewritten.
    struct TPendingWrite {
        std::string Key;
    };
    std::vector<TPendingWrite> FPending;
    // The settings' texts as last read or written: a setting that differs was changed here.
    std::map<std::string, std::string> FSynced;

public:
    std::int32_t FontSize = 0;
    std::string FontName;
    TStringList RecentFiles;
    TStringList AssociateList;
    bool EnableAssociate = false;
    std::string ExternalEditor;
    bool LoadLastFile = false;
    // Megabytes the editor's undo steps may keep ("UndoMemoryLimit" in section "Options", read
    // only); past it the oldest steps are dropped.
    static constexpr std::int32_t kDefaultUndoMemoryLimit = 256;
    std::int32_t UndoMemoryLimit = kDefaultUndoMemoryLimit;
};

// The global instance, present between CreateGlobalOptions and DestroyGlobalOptions.
extern std::unique_ptr<TIniOptions> IniOptions;

// Creates IniOptions (replacing any earlier one); the caller then opens it with OpenOptions.
void CreateGlobalOptions();
// Destroys IniOptions; nothing is written.
void DestroyGlobalOptions();

#pragma once
// TDesktopAssociation: makes a registered file extension visible to Linux desktops, for the
// current user, through the XDG MIME, desktop-entry and mimeapps.list files, and takes back exactly
// what it added when the extension is unregistered.
//
// Registering an extension:
//  - its MIME type: the type the installed MIME database gives "*.ext" where it has one; else a
//    MIME package of our own under $XDG_DATA_HOME/mime/packages/ ("application/x-wine-extension-
//    ini" for ini, the name INI files have elsewhere; "application/x-dazirever-EXT" for others);
//  - a desktop entry for the program under $XDG_DATA_HOME/applications/ when none is installed,
//    its Exec naming the program's absolute path;
//  - the program first in the type's lists of [Default Applications] and [Added Associations]
//    of $XDG_CONFIG_HOME/mimeapps.list, every other line of that file kept as it was;
//  - update-mime-database and update-desktop-database run on the user's folders when present.
// What was added is kept in a record file; unregistering reads it back and undoes each step. A
// line of mimeapps.list that the user changed since gets only our entry removed.
//
// Extensions that cannot be a plain file-name suffix (empty, blanks, "/", wildcards, characters
// outside ASCII letters, digits and "+-_.~") are left out: they would make wildcard patterns.
//
// The files themselves (key files, the MIME database, desktop entries) are read and written by
// the desktop layer (src/desktop); this class decides what to add and what to take back.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// Where the desktop reads its per-user and system files; folders end in "/".
struct TDesktopPlaces {
    std::string DataHome;               // $XDG_DATA_HOME
    std::string ConfigHome;             // $XDG_CONFIG_HOME
    std::vector<std::string> DataDirs;  // $XDG_DATA_DIRS
    std::string RecordFile;             // what registering added, to take it back

    // The places of the current user's environment.
    static TDesktopPlaces FromEnvironment();
};

class TDesktopAssociation final {
public:
    // Runs a helper program with its arguments (no shell); missing programs are skipped.
    using TRunner = std::function<void(const std::string&, const std::vector<std::string>&)>;

    // For the program at exePath (absolute); run starts the database update programs.
    TDesktopAssociation(std::string exePath, TDesktopPlaces places, TRunner run);

    // Registers (enable) or unregisters the extension ext, given without its leading "."
    // (letter case ignored). A file that cannot be read or written raises EFOpenError or
    // EFCreateError (EWriteError for a short write); what was done up to then stays recorded,
    // so that unregistering takes it back.
    void Associate(std::string_view ext, bool enable);

    // The desktop entry's file name (its desktop file ID).
    static const char* DesktopId();
    // The MIME type of INI files.
    static const char* IniMimeType();

private:
    void SaveRecord(TMemIniFile& record) const;
    void WriteUserEntry(const TMemIniFile& record, const std::string& entryFile,
                        bool ownEntry) const;

    std::string FExePath;
    TDesktopPlaces FPlaces;
    TRunner FRun;
};

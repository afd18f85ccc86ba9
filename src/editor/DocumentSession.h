#pragma once
// TDocumentSession: the open document and what belongs to it, without any widget: its path, the
// untitled and modified states, how its bytes are shown, the file's stamp on disk, and reading,
// writing, reloading and the checks for another program's change. Questions to the user (a
// recovery copy to restore, a file changed on disk, a reload) go through IDialogs, so tests
// answer them without a window. The window listens to its signals.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "ini/MemIniFile.h"
#include "platform/FileStamp.h"
#include "platform/qt/TextCodec.h"

class IDialogs;
class QWidget;

class TDocumentSession final : public QObject {
    Q_OBJECT

public:
    // appDir: the folder of the untitled document's file tmp.ini, with a trailing "/".
    TDocumentSession(IDialogs& dialogs, std::string appDir, QObject* parent = nullptr);
    ~TDocumentSession() override;

    bool HasDocument() const { return FDocument != nullptr; }
    TMemIniFile& Document() { return *FDocument; }
    const TMemIniFile& Document() const { return *FDocument; }
    // The document's file: the one read or saved, or tmp.ini for the untitled document.
    const std::string& Path() const { return FPath; }
    bool IsNew() const { return FIsNew; }
    bool Modified() const { return FModified; }
    // How the document's bytes are shown, decided when it is read.
    TTextMode DisplayMode() const { return FDisplayMode; }
    // Counts the document's changes and replacements: what was read of it at one count is still
    // what it holds while the count stays.
    std::uint64_t Version() const { return FVersion; }

    // Opens path: offers the recovery copies a cut-off save left, then reads it. False (nothing
    // changed) when there is no such file; EFOpenError when it cannot be read.
    bool Load(const std::string& path);
    // Makes an empty untitled document, its file tmp.ini in the program's folder (not read).
    void New();
    // Reads the document's file again; the editor's changes are dropped.
    void Reload();
    // The next Write goes to path (Save As); nothing is written yet. The untitled document
    // stays untitled until that write is done.
    void Rename(const std::string& path);
    // Writes the document to its file under the file's lock, in the style the options choose;
    // backup first gives the old file its ".bak". With checkDisk a file another program changed
    // since it was read or saved is overwritten only when the user says so (a file deleted
    // meanwhile is simply written again). False when nothing was written: the user cancelled,
    // or had the file reloaded instead. A document written is no longer untitled.
    bool Write(bool backup, bool checkDisk);

    enum class TDiskState { Same, Changed, Deleted };
    // Compares the file on disk with what was read or saved; onDisk gets what is there now.
    // readContent hashes the file even when device, inode, size and time are unchanged.
    TDiskState CheckDisk(bool readContent, TFileStamp& onDisk);
    // Asks what to do with a file changed on disk: true for Overwrite (a further change asks
    // again). Reload, after a second confirmation, reads the file again; it and Cancel give
    // false.
    bool AskChangedOnDisk(const TFileStamp& onDisk);
    // Whether this change on disk was asked about already (the question comes once per change).
    bool AskedAbout(const TFileStamp& onDisk) const;
    // Overwrite was chosen outside Write: this version of the file may go.
    void AcceptDiskState(const TFileStamp& onDisk) { FDiskStamp = onDisk; }
    bool ConfirmReload();
    // Notes that the file was just written by this program itself (not another program's
    // change).
    void NoteOwnWrite();

    void SetModified(bool value);
    // The document changed without a step of its own (a bump of Version only).
    void Touch() { ++FVersion; }

    // Holds the checks for another program's change while an open, a save or a dialog runs.
    class THold {
    public:
        explicit THold(TDocumentSession& session) : FSession(session) { ++FSession.FHold; }
        ~THold() { --FSession.FHold; }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TDocumentSession& FSession;
    };
    bool ChecksHeld() const { return FHold > 0; }

    QString PathToDisplay(const std::string& path) const;

    // The file dialogs' filter: the extensions this program opens (ini, and those of the
    // association list), then every file.
    static QString FileFilter();
    // Where the file dialogs start: the document's folder (none for an untitled document).
    QString DialogFolder() const;
    // Asks for a file to open (or to compare with); false when cancelled.
    bool ChooseFileToOpen(QWidget* parent, std::string& path) const;
    // Asks for the name a Save As writes. No name is proposed: the untitled document's own file
    // is no place for the user's work. A name without an extension gets ".ini" ("override.conf"
    // is written as typed), and an existing file of that final name is replaced only when the
    // user confirms. False when cancelled.
    bool ChooseFileToSave(QWidget* parent, std::string& path) const;

signals:
    // Before and after the document is replaced by another (open, new, reload).
    void documentAboutToBeReplaced();
    void documentReplaced();
    // After documentReplaced, when the document is its file read again.
    void reloaded();
    void modifiedChanged(bool modified);
    // The document changed under its views (a step undone or redone): the list of sections may
    // differ, and the entry at line of section changed (a line of -1: the section as a whole).
    void sectionsChanged();
    void entryChanged(int section, int line);

private:
    std::unique_ptr<TMemIniFile> Read(const std::string& path);
    void Adopt(std::unique_ptr<TMemIniFile> document);
    void OfferRecoveryCopies(const std::string& path);

    IDialogs& FDialogs;
    std::string FAppDir;
    std::string FPath;
    std::unique_ptr<TMemIniFile> FDocument;
    bool FModified = false;
    bool FIsNew = false;
    TTextMode FDisplayMode = TTextMode::Utf8;
    std::uint64_t FVersion = 0;
    // The file as it was when read or last saved; another program's change since is noticed.
    TFileStamp FDiskStamp;
    // The changed file last asked about.
    TFileStamp FAskedStamp;
    int FHold = 0;
};

// The open document's session: reading, writing, reloading, the recovery-copy offer and the
// checks for another program's change of its file.
#include "editor/DocumentSession.h"

#include <QFile>
#include <QRegularExpression>

#include "base/Errors.h"
#include "base/Format.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"
#include "platform/RecoveryCopy.h"
#include "platform/qt/Dialogs.h"
#include "settings/Options.h"

namespace {

constexpr const char* kChangedOnDisk =
    "The file %s has been changed by another program since it was opened or saved. Overwrite "
    "it with the editor's version?";
constexpr const char* kConfirmReload =
    "Reload the file %s as it is on disk? The changes made in the editor are lost.";
constexpr const char* kConfirmReplace = "%s already exists.\nDo you want to replace it?";

// The extension of path: from the last "." after the last "/", the dot included.
std::string ExtractFileExt(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

TDocumentSession::TDocumentSession(IDialogs& dialogs, std::string appDir, QObject* parent)
    : QObject(parent), FDialogs(dialogs), FAppDir(std::move(appDir)) {}

TDocumentSession::~TDocumentSession() = default;

QString TDocumentSession::PathToDisplay(const std::string& path) const {
    return ::ToDisplay(path, DetectTextMode(path));
}

QString TDocumentSession::FileFilter() {
    QStringList patterns{QStringLiteral("*.ini")};
    if (IniOptions) {
        const TStringList& list = IniOptions->AssociateList;
        for (int i = 0; i < list.Count(); ++i) {
            QString ext = QString::fromUtf8(list.NameOf(i)).trimmed().toLower();
            if (ext.startsWith('.')) ext.remove(0, 1);
            const QString pattern = "*." + ext;
            static const QRegularExpression kPlain(QStringLiteral("^[a-z0-9_+-]+$"));
            if (kPlain.match(ext).hasMatch() && !patterns.contains(pattern)) patterns << pattern;
        }
    }
    return QStringLiteral("INI files (%1)|%2|All files (*)|*")
        .arg(patterns.join(' '), patterns.join(';'));
}

QString TDocumentSession::DialogFolder() const {
    if (FIsNew || FPath.empty()) return QString();
    return PathToDisplay(DirectoryOf(AbsolutePath(FPath))) + "/";
}

bool TDocumentSession::ChooseFileToOpen(QWidget* parent, std::string& path) const {
    QString fileName = DialogFolder();
    if (!FDialogs.OpenFileName(parent, FileFilter(), fileName)) return false;
    path = QFile::encodeName(fileName).toStdString();
    return true;
}

bool TDocumentSession::ChooseFileToSave(QWidget* parent, std::string& path) const {
    QString fileName = DialogFolder();
    for (;;) {
        if (!FDialogs.SaveFileName(parent, FileFilter(), fileName)) return false;
        const std::string typed = QFile::encodeName(fileName).toStdString();
        path = typed;
        if (ExtractFileExt(path).empty()) path += ".ini";
        // The dialog asked about the name it gave back; the name written may have ".ini"
        // appended, and an existing file of that name is replaced only when confirmed.
        if (path == typed || !FileExists(path)) return true;
        if (FDialogs.MessageBox(PathToDisplay(Format(kConfirmReplace, {path})), "Confirm",
                                TMsgButtons::YesNo, TMsgIcon::Warning,
                                TMsgResult::No) == TMsgResult::Yes) {
            return true;
        }
    }
}

// ---- Reading ---------------------------------------------------------------------------------

bool TDocumentSession::Load(const std::string& path) {
    if (!FileExists(path)) return false;
    const THold hold(*this);
    OfferRecoveryCopies(path);
    auto document = Read(path);
    FPath = path;
    FIsNew = false;
    Adopt(std::move(document));
    return true;
}

void TDocumentSession::New() {
    FPath = FAppDir + "tmp.ini";
    FIsNew = true;
    FDiskStamp = TFileStamp();
    FAskedStamp = TFileStamp();
    // Empty even when tmp.ini exists: the file is not read.
    auto document = TMemIniFile::CreateForPath(std::string());
    if (IniOptions) document->SetHashComments(IniOptions->HashComments);
    document->ChangePath(FPath, false);
    Adopt(std::move(document));
}

void TDocumentSession::Reload() {
    const THold hold(*this);
    Adopt(Read(FPath));
    emit reloaded();
}

// A save of path that was cut off left the file's earlier content in a recovery copy (the file
// itself may be torn): say where, and put that content back when the user wants it.
void TDocumentSession::OfferRecoveryCopies(const std::string& path) {
    for (const std::string& copy : FindRecoveryCopies(path)) {
        const QString text = QString(
                                 "A save of %1 was interrupted. Its earlier content was kept "
                                 "in %2.\n\nRestore that content now?")
                                 .arg(PathToDisplay(path), PathToDisplay(copy));
        if (FDialogs.MessageBox(text, "Confirm", TMsgButtons::YesNo, TMsgIcon::Warning,
                                TMsgResult::No) != TMsgResult::Yes) {
            continue;
        }
        switch (RestoreRecoveryCopy(copy, path)) {
            case TWriteResult::Ok:
                return;
            case TWriteResult::CannotCreate:
                throw EFCreateError(path);
            case TWriteResult::WriteFailed:
                throw EWriteError();
        }
    }
}

// Reads path into a new document and remembers what the file was when read. Only a regular
// file is read: anything else is "Cannot open file %s" at once.
std::unique_ptr<TMemIniFile> TDocumentSession::Read(const std::string& path) {
    const TFileStamp before = StampFile(path, false);
    auto document = TMemIniFile::CreateForPath(path);
    // Before anything reads its sections: they are read with the comment rule of the option.
    if (IniOptions) document->SetHashComments(IniOptions->HashComments);
    const TFileStamp after = StampFile(path, true);
    // A file that changed while it was read: what the document holds is not known, so the next
    // check counts the file as changed.
    FDiskStamp = after.SameIdentity(before) ? after : TFileStamp::Unknown();
    FAskedStamp = TFileStamp();
    return document;
}

void TDocumentSession::Adopt(std::unique_ptr<TMemIniFile> document) {
    emit documentAboutToBeReplaced();
    FDocument = std::move(document);
    ++FVersion;
    FDisplayMode = FDocument->TextsAreUtf8() ? TTextMode::Utf8 : TTextMode::SingleByte;
    FModified = false;
    emit documentReplaced();
    emit modifiedChanged(false);
}

void TDocumentSession::SetModified(bool value) {
    FModified = value;
    if (value) ++FVersion;
    emit modifiedChanged(value);
}

// ---- Writing ---------------------------------------------------------------------------------

void TDocumentSession::Rename(const std::string& path) {
    FPath = path;
    FDocument->ChangePath(FPath, false);
    FDiskStamp = TFileStamp();
}

bool TDocumentSession::Write(bool backup, bool checkDisk) {
    const THold hold(*this);
    for (;;) {
        TFileLock lock;
        lock.Take(FPath, kDefaultLockWait);
        TFileStamp onDisk;
        if (checkDisk && CheckDisk(true, onDisk) == TDiskState::Changed) {
            // Nobody waits for the lock while the user decides.
            lock.Release();
            if (!AskChangedOnDisk(onDisk)) return false;
            FDiskStamp = onDisk;
            continue;
        }
        if (backup) MakeBackup(FPath, FPath + ".bak");
        FDocument->SetKeepLayout(IniOptions ? IniOptions->KeepLayout : true);
        FDocument->Save();
        FDiskStamp = StampFile(FPath, true);
        FAskedStamp = TFileStamp();
        FIsNew = false;
        return true;
    }
}

void TDocumentSession::NoteOwnWrite() {
    FDiskStamp = StampFile(FPath, true);
}

// ---- Another program's change ------------------------------------------------------------------

TDocumentSession::TDiskState TDocumentSession::CheckDisk(bool readContent, TFileStamp& onDisk) {
    onDisk = StampFile(FPath, false);
    // The untitled document, and a name chosen in save-as, have no file read from.
    if (FIsNew || !FDiskStamp.Exists) return TDiskState::Same;
    if (!onDisk.Exists) return TDiskState::Deleted;
    if (!readContent && onDisk.SameIdentity(FDiskStamp)) return TDiskState::Same;
    onDisk = StampFile(FPath, true);
    if (!onDisk.Exists) return TDiskState::Deleted;
    if (onDisk.SameContent(FDiskStamp)) {
        // Touched, or written again with the same bytes: nothing to tell.
        FDiskStamp = onDisk;
        return TDiskState::Same;
    }
    // Unreadable now, but the same file as before: its content cannot have changed.
    if (!onDisk.Hashed && onDisk.SameIdentity(FDiskStamp)) return TDiskState::Same;
    return TDiskState::Changed;
}

bool TDocumentSession::AskChangedOnDisk(const TFileStamp& onDisk) {
    FAskedStamp = onDisk;
    switch (FDialogs.MessageBox(PathToDisplay(Format(kChangedOnDisk, {FPath})), "Confirm",
                                TMsgButtons::OverwriteReloadCancel, TMsgIcon::Warning,
                                TMsgResult::Cancel)) {
        case TMsgResult::Overwrite:
            return true;
        case TMsgResult::Reload:
            if (ConfirmReload()) Reload();
            return false;
        default:
            return false;
    }
}

bool TDocumentSession::AskedAbout(const TFileStamp& onDisk) const {
    return onDisk.SameIdentity(FAskedStamp) && onDisk.SameContent(FAskedStamp);
}

bool TDocumentSession::ConfirmReload() {
    return FDialogs.MessageBox(PathToDisplay(Format(kConfirmReload, {FPath})), "Confirm",
                               TMsgButtons::YesNo, TMsgIcon::Warning,
                               TMsgResult::No) == TMsgResult::Yes;
}

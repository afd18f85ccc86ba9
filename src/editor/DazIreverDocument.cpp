// The document lifecycle: opening, the save prompt, saving (save-as, backup), the modified mark,
// new documents, the settings store and the recent-files history.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <exception>

#include "base/Errors.h"
#include "base/Format.h"
#include "editor/CompareView.h"
#include "editor/DazIreverForm.h"
#include "editor/LayoutNoticeBar.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "forms/OptionsForm.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"
#include "platform/RecoveryCopy.h"
#include "platformqt/Application.h"
#include "platformqt/Dialogs.h"
#include "settings/Association.h"
#include "settings/Options.h"

namespace {

// The extension of path: from the last "." after the last "/", the dot included.
std::string ExtractFileExt(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

// The file dialogs' filter: the extensions this program opens (ini, and those of the
// association list), then every file.
QString TfrmDazIrever::FileFilter() {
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

namespace {

constexpr const char* kChangedOnDisk =
    "The file %s has been changed by another program since it was opened or saved. Overwrite "
    "it with the editor's version?";
constexpr const char* kConfirmReload =
    "Reload the file %s as it is on disk? The changes made in the editor are lost.";
constexpr const char* kConfirmReplace = "%s already exists.\nDo you want to replace it?";
constexpr const char* kReloaded = "Reloaded: the file was changed by another program";

// Whether two paths name one file.
bool SameFile(const std::string& a, const std::string& b) {
    const TFileStamp first = StampFile(a, false);
    const TFileStamp second = StampFile(b, false);
    return first.Exists && second.Exists && first.Device == second.Device &&
           first.Inode == second.Inode;
}

// Counts an operation under way for as long as it lives.
class THold {
public:
    explicit THold(int& count) : FCount(count) { ++FCount; }
    ~THold() { --FCount; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

private:
    int& FCount;
};

}  // namespace

// ---- Opening ---------------------------------------------------------------------------------

bool TfrmDazIrever::LoadFile(const std::string& path) {
    if (!FileExists(path)) return false;
    OfferRecoveryCopies(path);
    auto document = ReadDocument(path);
    FCurrentFile = path;
    AdoptDocument(std::move(document));
    SetCaption(PathToDisplay(path));
    SetNewDocument(false);
    try {
        // The History keeps where the file is, so that it opens the same file from any folder.
        if (IniOptions->AddRecentFile(AbsolutePath(path))) {
            BuildHistoryMenu();
            IniOptions->SaveRecentFiles();
            // The settings file, open as the document, was just written by this program itself.
            if (SameFile(path, FOptionsFile)) FDiskStamp = StampFile(path, true);
        }
    } catch (...) {
        // Options.ini could not take the recent list: the document is open all the same, so it
        // is shown before the error ends the command.
        ShowDocument();
        throw;
    }
    return true;
}

// A save of path that was cut off left the file's earlier content in a recovery copy (the file
// itself may be torn): say where, and put that content back when the user wants it.
void TfrmDazIrever::OfferRecoveryCopies(const std::string& path) {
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
std::unique_ptr<TMemIniFile> TfrmDazIrever::ReadDocument(const std::string& path) {
    const TFileStamp before = StampFile(path, false);
    auto document = TMemIniFile::CreateForPath(path);
    // Before anything reads its sections: they are read with the comment rule of the option.
    document->SetHashComments(IniOptions->HashComments);
    const TFileStamp after = StampFile(path, true);
    // A file that changed while it was read: what the document holds is not known, so the next
    // check counts the file as changed.
    FDiskStamp = after.SameIdentity(before) ? after : TFileStamp::Unknown();
    FAskedStamp = TFileStamp();
    return document;
}

// Makes document the current one and decides how its bytes are shown.
void TfrmDazIrever::AdoptDocument(std::unique_ptr<TMemIniFile> document) {
    // The steps belong to the document they were made on.
    ClearUndo();
    FIniFile = std::move(document);
    ++FDocumentVersion;
    FDisplayMode = FIniFile->TextsAreUtf8() ? TTextMode::Utf8 : TTextMode::SingleByte;
    vlValues->SetTextMode(FDisplayMode);
    vlValues->SetHashComments(FIniFile->HashComments());
    ShowFileForm();
    // With the editor's format, say once per file how many lines a save would drop.
    if (FCurrentFile != FNoticeFile) {
        FNoticeFile = FCurrentFile;
        const std::uint64_t dropped = KeepsLayout() ? 0 : FIniFile->DroppedLineCount();
        if (dropped > 0) {
            pnlLayoutNotice->ShowFor(dropped);
        } else {
            pnlLayoutNotice->hide();
        }
    }
}

void TfrmDazIrever::OpenFile(const std::string& path) {
    const THold hold(FDiskCheckHold);
    CommitPendingEdits();
    if (QuerySave() && LoadFile(path)) {
        ShowDocument();
        FitKeyColumn();
    }
}

void TfrmDazIrever::ShowDocument() {
    FillSections();
    ShowSection();
    SetModified(false);
}

// Where the file dialogs start: the current file's folder (none for an untitled document).
QString TfrmDazIrever::DialogFolder() const {
    if (FIsNew || FCurrentFile.empty()) return QString();
    return PathToDisplay(DirectoryOf(AbsolutePath(FCurrentFile))) + "/";
}

void TfrmDazIrever::actOpenExecute() {
    QString fileName = DialogFolder();
    if (FDialogs.OpenFileName(this, FileFilter(), fileName)) {
        OpenFile(QFile::encodeName(fileName).toStdString());
    }
}

void TfrmDazIrever::mniEditOptionClick() {
    OpenFile(FOptionsFile);
}

// ---- Saving ----------------------------------------------------------------------------------

// Typed text that has not reached the document yet (a section name being typed, a cell being
// edited, a changed memo) goes into it now, so that nothing typed is lost by a save, a prompt, a
// replace or a close.
void TfrmDazIrever::CommitPendingEdits() {
    ConfirmCaptionEdit();
    CommitValueEdits();
}

void TfrmDazIrever::CommitValueEdits() {
    if (vlValues->EditorMode() || vlValues->hasFocus() || vlValues->isAncestorOf(focusWidget())) {
        vlValues->CommitPendingEdit();
    }
    if (FTextMode && mmo1->document()->isModified()) WriteBackMemo();
}

bool TfrmDazIrever::QuerySave() {
    if (!FModified) return true;
    const THold hold(FDiskCheckHold);
    switch (FDialogs.MessageBox("File has been modified, save changed?", "Confirm",
                                TMsgButtons::YesNoCancel, TMsgIcon::Question, TMsgResult::Yes)) {
        case TMsgResult::Yes:
            // An untitled document gets a name first; cancelling that cancels the operation.
            if (FIsNew) {
                SaveFile();
                return !FModified;
            }
            // A file changed on disk asks first; Cancel or Reload there cancels the operation.
            return WriteDocument(false, true);
        case TMsgResult::No:
            return true;
        default:
            return false;
    }
}

void TfrmDazIrever::SaveFile(bool askName) {
    const THold hold(FDiskCheckHold);
    CommitPendingEdits();
    std::exception_ptr recentListError;
    const bool savingAs = FIsNew || askName;
    bool replacing = false;
    if (savingAs) {
        // No name is proposed: the untitled document's own file (tmp.ini beside the settings)
        // is no place for the user's work.
        QString fileName = DialogFolder();
        std::string chosen;
        for (;;) {
            if (!FDialogs.SaveFileName(this, FileFilter(), fileName)) return;
            const std::string typed = QFile::encodeName(fileName).toStdString();
            chosen = typed;
            // Only a name without an extension gets ".ini": "override.conf" is written as typed.
            if (ExtractFileExt(chosen).empty()) chosen += ".ini";
            // The dialog asked about the name it gave back; the name written may have ".ini"
            // appended, and an existing file of that name is replaced only when confirmed.
            if (chosen == typed || !FileExists(chosen) || ConfirmReplace(chosen)) break;
        }
        replacing = FileExists(chosen);
        FCurrentFile = chosen;
        SetCaption(PathToDisplay(FCurrentFile));
        IniOptions->AddRecentFile(AbsolutePath(FCurrentFile));
        BuildHistoryMenu();
        // A settings file that cannot take the recent list does not keep the document unsaved;
        // its error is reported once the document is written.
        try {
            IniOptions->SaveRecentFiles();
        } catch (...) {
            recentListError = std::current_exception();
        }
        FIniFile->ChangePath(FCurrentFile, false);
        FDiskStamp = TFileStamp();
    }
    // The old content stays under name + ".bak" (also for a file that save-as replaces); an
    // existing backup is never replaced.
    const bool backup = IniOptions->Backup && (!savingAs || replacing);
    if (!WriteDocument(backup, !savingAs)) return;
    SetModified(false);
    SetNewDocument(false);
    ShowSaved();
    if (recentListError) std::rethrow_exception(recentListError);
}

// "Saved" in the first status panel for a few seconds, unless something else is said meanwhile.
void TfrmDazIrever::ShowSaved() {
    SetStatus(QStringLiteral("Saved"));
    QTimer::singleShot(kSavedNoticeMs, this, [this] {
        if (StatusText(0) == QStringLiteral("Saved")) SetStatus(QString());
    });
}

// Writes the document in the style the options choose: the editor's format, or its own layout.
void TfrmDazIrever::SaveDocument() {
    FIniFile->SetKeepLayout(IniOptions->KeepLayout);
    FIniFile->Save();
}

void TfrmDazIrever::actSaveExecute() {
    SaveFile();
}

void TfrmDazIrever::mniSaveAsClick() {
    SaveFile(true);
}

// Reads the file again as it is on disk; the editor's changes go only when the user says so.
void TfrmDazIrever::mniReloadClick() {
    const THold hold(FDiskCheckHold);
    if (FIsNew) return;
    CommitPendingEdits();
    if (!FileExists(FCurrentFile)) {
        FDialogs.MessageBox(PathToDisplay(Format("The file %s no longer exists.", {FCurrentFile})),
                            "Confirm", TMsgButtons::Ok, TMsgIcon::Warning, TMsgResult::Ok);
        return;
    }
    if (FModified && !ConfirmReload()) return;
    ReloadDocument();
}

bool TfrmDazIrever::ConfirmReplace(const std::string& path) {
    return FDialogs.MessageBox(PathToDisplay(Format(kConfirmReplace, {path})), "Confirm",
                               TMsgButtons::YesNo, TMsgIcon::Warning,
                               TMsgResult::No) == TMsgResult::Yes;
}

// Writes the document to FCurrentFile under the file's lock, taken before the check and held
// until the new file is in place; backup first gives the old file its ".bak". With checkDisk,
// a file that another program changed since it was read or saved is not overwritten without
// asking (a file deleted meanwhile is simply written again). False when nothing was written:
// the user cancelled, or reloaded the file instead.
bool TfrmDazIrever::WriteDocument(bool backup, bool checkDisk) {
    const THold hold(FDiskCheckHold);
    for (;;) {
        TFileLock lock;
        lock.Take(FCurrentFile, kDefaultLockWait);
        TFileStamp onDisk;
        if (checkDisk && CheckDisk(true, onDisk) == TDiskState::Changed) {
            // Nobody waits for the lock while the user decides.
            lock.Release();
            if (!AskChangedOnDisk(onDisk)) return false;
            // Overwrite: this version of the file may go; a further change asks again.
            FDiskStamp = onDisk;
            continue;
        }
        if (backup) MakeBackup(FCurrentFile, FCurrentFile + ".bak");
        SaveDocument();
        FDiskStamp = StampFile(FCurrentFile, true);
        FAskedStamp = TFileStamp();
        return true;
    }
}

// Compares the document's file on disk with what was read or saved; onDisk gets what is there
// now. readContent hashes the file even when device, inode, size and time are unchanged (a
// rewrite within the file system's time granularity), as before a save.
TfrmDazIrever::TDiskState TfrmDazIrever::CheckDisk(bool readContent, TFileStamp& onDisk) {
    onDisk = StampFile(FCurrentFile, false);
    // The untitled document, and a name chosen in save-as, have no file read from.
    if (FIsNew || !FDiskStamp.Exists) return TDiskState::Same;
    if (!onDisk.Exists) return TDiskState::Deleted;
    if (!readContent && onDisk.SameIdentity(FDiskStamp)) return TDiskState::Same;
    onDisk = StampFile(FCurrentFile, true);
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

// Asks what to do with a file changed on disk: true for Overwrite. Reload (after a second
// confirmation) reads the file again; it and Cancel give false.
bool TfrmDazIrever::AskChangedOnDisk(const TFileStamp& onDisk) {
    FAskedStamp = onDisk;
    switch (FDialogs.MessageBox(PathToDisplay(Format(kChangedOnDisk, {FCurrentFile})), "Confirm",
                                TMsgButtons::OverwriteReloadCancel, TMsgIcon::Warning,
                                TMsgResult::Cancel)) {
        case TMsgResult::Overwrite:
            return true;
        case TMsgResult::Reload:
            if (ConfirmReload()) ReloadDocument();
            return false;
        default:
            return false;
    }
}

bool TfrmDazIrever::ConfirmReload() {
    return FDialogs.MessageBox(PathToDisplay(Format(kConfirmReload, {FCurrentFile})), "Confirm",
                               TMsgButtons::YesNo, TMsgIcon::Warning,
                               TMsgResult::No) == TMsgResult::Yes;
}

// Reads the document's file again, dropping the editor's changes, and shows the same section
// and row where they still exist.
void TfrmDazIrever::ReloadDocument() {
    const int sectionIndex = lvSections->ItemIndex();
    const std::string section = sectionIndex >= 0 ? FSections.Strings(sectionIndex) : "";
    const int row = vlValues->Row();
    auto document = ReadDocument(FCurrentFile);
    ConfirmCaptionEdit();
    vlValues->SetEditorMode(false);
    mmo1->document()->setModified(false);
    AdoptDocument(std::move(document));
    FillSections();
    if (sectionIndex >= 0) {
        int index = -1;
        if (sectionIndex < FSections.Count() && FSections[sectionIndex] == section) {
            index = sectionIndex;
        } else {
            for (int i = 0; i < FSections.Count() && index < 0; ++i) {
                if (FSections[i] == section) index = i;
            }
        }
        if (index >= 0) lvSections->SetItemIndex(index);
    }
    ShowSection();
    if (!FTextMode && row >= 1 && row < vlValues->RowCount()) vlValues->SetRow(row);
    SetModified(false);
}

void TfrmDazIrever::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || FDiskCheckQueued) {
        return;
    }
    // Checked once the event that activated the window is done, never in the middle of a
    // command or a dialog.
    FDiskCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        FDiskCheckQueued = false;
        RunReportingErrors(FDialogs, [this] { CheckDiskOnActivation(); });
    });
}

// The window became active: a file changed on disk is reloaded at once when the document has
// no changes of its own; otherwise the user is asked, once for each change on disk.
void TfrmDazIrever::CheckDiskOnActivation() {
    if (FDiskCheckHold > 0 || !FIniFile || !isActiveWindow() ||
        QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1) {
        return;
    }
    const THold hold(FDiskCheckHold);
    TFileStamp onDisk;
    if (CheckDisk(false, onDisk) != TDiskState::Changed) return;
    // Text typed but not yet in the document counts as a change of the editor's own.
    CommitPendingEdits();
    if (!FModified) {
        ReloadDocument();
        SetStatus(kReloaded);
        return;
    }
    if (onDisk.SameIdentity(FAskedStamp) && onDisk.SameContent(FAskedStamp)) return;
    if (!AskChangedOnDisk(onDisk)) return;
    // Overwrite: this version of the file may go.
    FDiskStamp = onDisk;
    SaveFile();
}

// ---- Marks and states ------------------------------------------------------------------------

void TfrmDazIrever::SetModified(bool value) {
    FModified = value;
    CompareLater();
    actSave->setEnabled(value);
    if (value) {
        ++FDocumentVersion;
        if (!windowTitle().startsWith('*')) {
            setWindowTitle('*' + windowTitle());
            SetStatus("Modified");
        }
    } else {
        if (windowTitle().startsWith('*')) setWindowTitle(windowTitle().mid(1));
        SetStatus(QString());
        // The document as opened or saved: undoing back to here clears the mark again.
        if (FUndoStack) FUndoStack->setClean();
    }
}

void TfrmDazIrever::SetCaption(const QString& name) {
    setWindowTitle(name + " - Daz Irever");
}

void TfrmDazIrever::SetNewDocument(bool value) {
    FIsNew = value;
    actSearchFind->setEnabled(!value);
    actSearchFindNext->setEnabled(!value);
    actSearchReplace->setEnabled(!value);
    if (mniReload) mniReload->setEnabled(!value);
    vlValues->setEnabled(!value);
    EnableSwitchEditor(!value);
    if (!value) return;
    SetCaption("Untitled");
    FCurrentFile = FAppDir + "tmp.ini";
    FDiskStamp = TFileStamp();
    FAskedStamp = TFileStamp();
    // Empty even when tmp.ini exists: the file is not read.
    auto document = TMemIniFile::CreateForPath(std::string());
    document->SetHashComments(IniOptions->HashComments);
    document->ChangePath(FCurrentFile, false);
    AdoptDocument(std::move(document));
    lvSections->ClearItems();
    FSections.Clear();
    ClearValues();
    if (FTextMode) LoadMemo();
    SetModified(false);
}

void TfrmDazIrever::actNewDocExecute() {
    CommitPendingEdits();
    if (QuerySave() && (!FIsNew || FModified)) SetNewDocument(true);
}

// ---- Settings --------------------------------------------------------------------------------

void TfrmDazIrever::LoadOptions() {
    IniOptions->OpenOptions(FOptionsFile);
}

void TfrmDazIrever::SaveOptionsIfChanged() {
    if (!FOptionsChanged) return;
    IniOptions->WriteOptions();
    IniOptions->UpdateOptionsFile();
}

void TfrmDazIrever::actOptionExecute() {
    const THold hold(FDiskCheckHold);
    TAssociation* association = FAssociation ? FAssociation : FileAssociation.get();
    if (!association) return;
    TfrmOption frmOption(FDialogs, *association);
    frmOption.SetFontName(IniOptions->FontName);
    frmOption.SetCurrentFont(FEditorFont->family());
    frmOption.SetFontSize(IniOptions->FontSize);
    frmOption.Backup().setChecked(IniOptions->Backup);
    frmOption.KeepLayout().setChecked(IniOptions->KeepLayout);
    frmOption.HashComments().setChecked(IniOptions->HashComments);
    frmOption.LoadLastFile().setChecked(IniOptions->LoadLastFile);
    frmOption.Associate().setChecked(IniOptions->EnableAssociate);
    frmOption.SetAssociateList(IniOptions->AssociateList);
    frmOption.SetExternalEditor(IniOptions->ExternalEditor);
    if (FDialogs.ShowModal(frmOption) != QDialog::Accepted) return;
    IniOptions->FontName = frmOption.GetFontName();
    IniOptions->FontSize = frmOption.GetFontSize();
    IniOptions->EnableAssociate = frmOption.Associate().isChecked();
    IniOptions->Backup = frmOption.Backup().isChecked();
    IniOptions->KeepLayout = frmOption.KeepLayout().isChecked();
    if (IniOptions->KeepLayout) pnlLayoutNotice->hide();
    const bool hashChanged = IniOptions->HashComments != frmOption.HashComments().isChecked();
    IniOptions->HashComments = frmOption.HashComments().isChecked();
    IniOptions->LoadLastFile = frmOption.LoadLastFile().isChecked();
    IniOptions->ExternalEditor = frmOption.GetExternalEditor();
    IniOptions->AssociateList = frmOption.GetAssociateList();
    ApplyFont();
    FOptionsChanged = true;
    // The open file is read again with the new comment rule when nothing of it is unsaved;
    // otherwise the rule holds from the next file opened.
    if (hashChanged && !FModified && !FIsNew && FileExists(FCurrentFile)) ReloadDocument();
}

// ---- Recent files ----------------------------------------------------------------------------

void TfrmDazIrever::BuildHistoryMenu() {
    const TStringList& recent = IniOptions->RecentFiles;
    if (recent.Empty()) return;
    // The items go later: the one being clicked may be running its own handler now.
    for (QAction* item : FHistoryItems) {
        History1->removeAction(item);
        item->deleteLater();
    }
    FHistoryItems.clear();
    for (int i = 0; i < recent.Count(); ++i) {
        // The caption is the path itself: "&" is doubled so that it shows and is no accelerator.
        const std::string path = recent.Strings(i);
        QAction* item =
            AddAction(History1, nullptr, PathToDisplay(path).replace('&', "&&"), -1, nullptr);
        item->setData(QByteArray::fromStdString(path));
        connect(item, &QAction::triggered, this,
                [this, item] { RunReportingErrors(FDialogs, [&] { HistoryItemClick(item); }); });
        FHistoryItems.push_back(item);
    }
}

void TfrmDazIrever::HistoryItemClick(QAction* item) {
    OpenFile(item->data().toByteArray().toStdString());
}

void TfrmDazIrever::mnRemoveMissinghistoryClick() {
    bool changed = false;
    for (int i = static_cast<int>(FHistoryItems.size()) - 1; i >= 0; --i) {
        QAction* item = FHistoryItems[static_cast<std::size_t>(i)];
        if (FileExists(item->data().toByteArray().toStdString())) continue;
        FHistoryItems.erase(FHistoryItems.begin() + i);
        delete item;
        IniOptions->RecentFiles.Delete(i);
        changed = true;
    }
    if (changed) {
        IniOptions->SaveRecentFiles();
        IniOptions->UpdateOptionsFile();
    }
}

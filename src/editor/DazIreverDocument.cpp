// The document lifecycle: opening, the save prompt, saving (save-as, backup), the modified mark,
// new documents, the settings store and the recent-files history.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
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
#include "editor/RawTextView.h"
#include "editor/SectionListView.h"
#include "editor/StatusPanels.h"
#include "editor/ValueListEditor.h"
#include "forms/OptionsForm.h"
#include "platform/FileLock.h"
#include "platform/FileStamp.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"
#include "platform/RecoveryCopy.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "settings/Association.h"
#include "settings/Options.h"

namespace {

constexpr const char* kReloaded = "Reloaded: the file was changed by another program";

// Whether two paths name one file.
bool SameFile(const std::string& a, const std::string& b) {
    const TFileStamp first = StampFile(a, false);
    const TFileStamp second = StampFile(b, false);
    return first.Exists && second.Exists && first.Device == second.Device &&
           first.Inode == second.Inode;
}

}  // namespace

// ---- Opening ---------------------------------------------------------------------------------

bool TfrmDazIrever::LoadFile(const std::string& path) {
    if (!FSession->Load(path)) return false;
    SetCaption(PathToDisplay(path));
    UpdateDocumentCommands();
    try {
        // The History keeps where the file is, so that it opens the same file from any folder.
        if (IniOptions->AddRecentFile(AbsolutePath(path))) {
            BuildHistoryMenu();
            IniOptions->SaveRecentFiles();
            // The settings file, open as the document, was just written by this program itself.
            if (SameFile(path, FOptionsFile)) FSession->NoteOwnWrite();
        }
    } catch (...) {
        // Options.ini could not take the recent list: the document is open all the same, so it
        // is shown before the error ends the command.
        ShowDocument();
        throw;
    }
    return true;
}

// Another document replaces the current one: whatever is typed in the old one ends, and the
// view state that a reload brings back is noted.
void TfrmDazIrever::OnDocumentAboutToBeReplaced() {
    FReloadItem = lvSections->ItemIndex();
    FReloadSection = FReloadItem >= 0 && FReloadItem < FSections.Count()
                         ? FSections.Strings(FReloadItem)
                         : std::string();
    FReloadRow = vlValues->Row();
    ConfirmCaptionEdit();
    vlValues->SetEditorMode(false);
    mmo1->document()->setModified(false);
}

// Shows the new document's bytes the way it decided, and its file form.
void TfrmDazIrever::OnDocumentReplaced() {
    const TMemIniFile& document = Doc();
    vlValues->SetTextMode(FSession->DisplayMode());
    lvSections->SetTextMode(FSession->DisplayMode());
    vlValues->SetHashComments(document.HashComments());
    ShowFileForm();
    // With the editor's format, say once per file how many lines a save would drop.
    if (FSession->Path() != FNoticeFile) {
        FNoticeFile = FSession->Path();
        const std::uint64_t dropped = KeepsLayout() ? 0 : document.DroppedLineCount();
        if (dropped > 0) {
            pnlLayoutNotice->ShowFor(dropped);
        } else {
            pnlLayoutNotice->hide();
        }
    }
}

// The file was read again: the same section and row are shown where they still exist.
void TfrmDazIrever::OnReloaded() {
    FillSections();
    if (FReloadItem >= 0) {
        int index = -1;
        if (FReloadItem < FSections.Count() && FSections[FReloadItem] == FReloadSection) {
            index = FReloadItem;
        } else {
            for (int i = 0; i < FSections.Count() && index < 0; ++i) {
                if (FSections[i] == FReloadSection) index = i;
            }
        }
        if (index >= 0) lvSections->SetItemIndex(index);
    }
    ShowSection();
    if (!FTextMode && FReloadRow >= 1 && FReloadRow < vlValues->RowCount()) {
        vlValues->SetRow(FReloadRow);
    }
    FSession->SetModified(false);
}

void TfrmDazIrever::OpenFile(const std::string& path) {
    const TDocumentSession::THold hold(*FSession);
    CommitPendingEdits();
    if (QuerySave() && LoadFile(path)) {
        ShowDocument();
        vlValues->FitKeyColumn();
    }
}

void TfrmDazIrever::ShowDocument() {
    FillSections();
    ShowSection();
    FSession->SetModified(false);
}

void TfrmDazIrever::actOpenExecute() {
    std::string path;
    if (FSession->ChooseFileToOpen(this, path)) OpenFile(path);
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
    CommitCommentPane();
}

bool TfrmDazIrever::QuerySave() {
    if (!FSession->Modified()) return true;
    const TDocumentSession::THold hold(*FSession);
    switch (FDialogs.MessageBox("File has been modified, save changed?", "Confirm",
                                TMsgButtons::YesNoCancel, TMsgIcon::Question, TMsgResult::Yes)) {
        case TMsgResult::Yes:
            // An untitled document gets a name first; cancelling that cancels the operation.
            if (FSession->IsNew()) {
                SaveFile();
                return !FSession->Modified();
            }
            // A file changed on disk asks first; Cancel or Reload there cancels the operation.
            return FSession->Write(false, true);
        case TMsgResult::No:
            return true;
        default:
            return false;
    }
}

void TfrmDazIrever::SaveFile(bool askName) {
    const TDocumentSession::THold hold(*FSession);
    CommitPendingEdits();
    std::exception_ptr recentListError;
    const bool savingAs = FSession->IsNew() || askName;
    bool replacing = false;
    if (savingAs) {
        std::string chosen;
        if (!FSession->ChooseFileToSave(this, chosen)) return;
        replacing = FileExists(chosen);
        FSession->Rename(chosen);
        SetCaption(PathToDisplay(chosen));
        IniOptions->AddRecentFile(AbsolutePath(chosen));
        BuildHistoryMenu();
        // A settings file that cannot take the recent list does not keep the document unsaved;
        // its error is reported once the document is written.
        try {
            IniOptions->SaveRecentFiles();
        } catch (...) {
            recentListError = std::current_exception();
        }
    }
    // The old content stays under name + ".bak" (also for a file that save-as replaces); an
    // existing backup is never replaced.
    const bool backup = IniOptions->Backup && (!savingAs || replacing);
    if (!FSession->Write(backup, !savingAs)) return;
    FSession->SetModified(false);
    UpdateDocumentCommands();
    FStatusPanels->ShowSaved(kSavedNoticeMs);
    if (recentListError) std::rethrow_exception(recentListError);
}

void TfrmDazIrever::actSaveExecute() {
    SaveFile();
}

void TfrmDazIrever::mniSaveAsClick() {
    SaveFile(true);
}

// Reads the file again as it is on disk; the editor's changes go only when the user says so.
void TfrmDazIrever::mniReloadClick() {
    const TDocumentSession::THold hold(*FSession);
    if (FSession->IsNew()) return;
    CommitPendingEdits();
    if (!FileExists(FSession->Path())) {
        FDialogs.MessageBox(
            PathToDisplay(Format("The file %s no longer exists.", {FSession->Path()})), "Confirm",
            TMsgButtons::Ok, TMsgIcon::Warning, TMsgResult::Ok);
        return;
    }
    if (FSession->Modified() && !FSession->ConfirmReload()) return;
    FSession->Reload();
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
    if (FSession->ChecksHeld() || !FSession->HasDocument() || !isActiveWindow() ||
        QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1) {
        return;
    }
    const TDocumentSession::THold hold(*FSession);
    TFileStamp onDisk;
    if (FSession->CheckDisk(false, onDisk) != TDocumentSession::TDiskState::Changed) return;
    // Text typed but not yet in the document counts as a change of the editor's own.
    CommitPendingEdits();
    if (!FSession->Modified()) {
        FSession->Reload();
        SetStatus(kReloaded);
        return;
    }
    if (FSession->AskedAbout(onDisk)) return;
    if (!FSession->AskChangedOnDisk(onDisk)) return;
    // Overwrite: this version of the file may go.
    FSession->AcceptDiskState(onDisk);
    SaveFile();
}

// ---- Marks and states ------------------------------------------------------------------------

void TfrmDazIrever::OnModifiedChanged(bool value) {
    UpdateCommands();
    if (value) {
        if (!windowTitle().startsWith('*')) {
            setWindowTitle('*' + windowTitle());
            SetStatus("Modified");
        }
    } else {
        if (windowTitle().startsWith('*')) setWindowTitle(windowTitle().mid(1));
        SetStatus(QString());
    }
}

void TfrmDazIrever::SetCaption(const QString& name) {
    setWindowTitle(name + " - Daz Irever");
}

// The grid of an untitled document waits for its first section.
void TfrmDazIrever::UpdateDocumentCommands() {
    vlValues->setEnabled(!FSession->IsNew());
    UpdateCommands();
}

void TfrmDazIrever::NewDocument() {
    FSession->New();
    SetCaption("Untitled");
    UpdateDocumentCommands();
    FSections.Clear();
    lvSections->NamesReset();
    ClearValues();
    if (FTextMode) LoadMemo();
    FSession->SetModified(false);
}

void TfrmDazIrever::actNewDocExecute() {
    CommitPendingEdits();
    if (QuerySave() && (!FSession->IsNew() || FSession->Modified())) NewDocument();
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
    const TDocumentSession::THold hold(*FSession);
    TAssociation* association = FAssociation ? FAssociation : FileAssociation.get();
    if (!association) return;
    TfrmOption frmOption(FDialogs, *association);
    frmOption.LoadOptions(*IniOptions, FEditorFont->family());
    if (FDialogs.ShowModal(frmOption) != QDialog::Accepted) return;
    const TfrmOption::TChanges changed = frmOption.StoreOptions(*IniOptions);
    if (IniOptions->KeepLayout) pnlLayoutNotice->hide();
    ApplyFont();
    FOptionsChanged = true;
    // The open file is read again with the new comment rule when nothing of it is unsaved;
    // otherwise the rule holds from the next file opened.
    if (changed.HashComments && !FSession->Modified() && !FSession->IsNew() &&
        FileExists(FSession->Path())) {
        FSession->Reload();
    } else if (changed.ShowComments || changed.KeepLayout) {
        // The grid shows or hides the commented-out settings and the comment pane.
        ShowSection();
    }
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
        QAction* item = History1->addAction(PathToDisplay(path).replace('&', "&&"));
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

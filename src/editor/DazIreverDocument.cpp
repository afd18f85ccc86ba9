// The document lifecycle: opening, the save prompt, saving (save-as, backup), the modified mark,
// new documents, the settings store and the recent-files history.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <exception>

#include "base/Errors.h"
#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryCopy.h"
#include "settings/Association.h"
#include "settings/Options.h"
#include "settings/OptionsForm.h"

namespace {

const QString kIniFilter = "IniFiles(*.ini)|*.ini";

// The extension of path: from the last "." after the last "/", the dot included.
std::string ExtractFileExt(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

// ---- Opening ---------------------------------------------------------------------------------

bool TfrmDazIrever::LoadFile(const std::string& path) {
    if (!FileExists(path)) return false;
    OfferRecoveryCopies(path);
    auto document = TMemIniFile::CreateForPath(path);
    FCurrentFile = path;
    AdoptDocument(std::move(document));
    SetCaption(PathToDisplay(path));
    SetNewDocument(false);
    try {
        if (IniOptions->AddRecentFile(path)) {
            BuildHistoryMenu();
            IniOptions->SaveRecentFiles();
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
                                 .arg(ShowPath(path), ShowPath(copy));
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

// Makes document the current one and decides how its bytes are shown.
void TfrmDazIrever::AdoptDocument(std::unique_ptr<TMemIniFile> document) {
    FIniFile = std::move(document);
    ++FDocumentVersion;
    bool utf8 = true;
    FIniFile->WriteText([&utf8](std::string_view piece) {
        if (utf8) utf8 = IsValidUtf8(piece);
    });
    // A UTF-16 file is held as UTF-8 (the bytes above are its UTF-16 form).
    const TFileEncoding encoding = FIniFile->Encoding();
    if (encoding == TFileEncoding::Utf16Le || encoding == TFileEncoding::Utf16Be) utf8 = true;
    FDisplayMode = utf8 ? TTextMode::Utf8 : TTextMode::SingleByte;
    vlValues->SetTextMode(FDisplayMode);
    ShowFileForm();
}

void TfrmDazIrever::OpenFile(const std::string& path) {
    CommitPendingEdits();
    if (QuerySave() && LoadFile(path)) ShowDocument();
}

void TfrmDazIrever::ShowDocument() {
    FillSections();
    ShowSection();
    SetModified(false);
}

void TfrmDazIrever::actOpenExecute() {
    QString fileName;
    if (FDialogs.OpenFileName(this, kIniFilter, fileName)) {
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
    switch (FDialogs.MessageBox("File has been modified, save changed?", "Confirm",
                                TMsgButtons::YesNoCancel, TMsgIcon::Question, TMsgResult::Yes)) {
        case TMsgResult::Yes:
            // An untitled document gets a name first; cancelling that cancels the operation.
            if (FIsNew) {
                SaveFile();
                return !FModified;
            }
            SaveDocument();
            return true;
        case TMsgResult::No:
            return true;
        default:
            return false;
    }
}

void TfrmDazIrever::SaveFile() {
    CommitPendingEdits();
    std::exception_ptr recentListError;
    if (FIsNew) {
        // No name is proposed: the untitled document's own file (tmp.ini beside the settings)
        // is no place for the user's work.
        QString fileName;
        if (!FDialogs.SaveFileName(this, kIniFilter, fileName)) return;
        FCurrentFile = QFile::encodeName(fileName).toStdString();
        if (ExtractFileExt(FCurrentFile) != ".ini") FCurrentFile += ".ini";
        SetCaption(PathToDisplay(FCurrentFile));
        IniOptions->AddRecentFile(FCurrentFile);
        BuildHistoryMenu();
        // A settings file that cannot take the recent list does not keep the document unsaved;
        // its error is reported once the document is written.
        try {
            IniOptions->SaveRecentFiles();
        } catch (...) {
            recentListError = std::current_exception();
        }
        FIniFile->ChangePath(FCurrentFile, false);
    } else if (IniOptions->Backup) {
        // The old content stays under name + ".bak"; an existing backup is never replaced.
        MakeBackup(FCurrentFile, FCurrentFile + ".bak");
    }
    SaveDocument();
    SetModified(false);
    SetNewDocument(false);
    if (recentListError) std::rethrow_exception(recentListError);
}

// Writes the document in the style the options choose: the editor's format, or its own layout.
void TfrmDazIrever::SaveDocument() {
    FIniFile->SetKeepLayout(IniOptions->KeepLayout);
    FIniFile->Save();
}

void TfrmDazIrever::actSaveExecute() {
    SaveFile();
}

// ---- Marks and states ------------------------------------------------------------------------

void TfrmDazIrever::SetModified(bool value) {
    FModified = value;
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
    if (auto* replaceKey = findChild<QShortcut*>("ReplaceKey")) replaceKey->setEnabled(!value);
    vlValues->setEnabled(!value);
    btnSwitchEditor->setEnabled(!value);
    if (!value) return;
    SetCaption("Untitled");
    FCurrentFile = FAppDir + "tmp.ini";
    // Empty even when tmp.ini exists: the file is not read.
    auto document = TMemIniFile::CreateForPath(std::string());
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
    TAssociation* association = FAssociation ? FAssociation : FileAssociation.get();
    if (!association) return;
    TfrmOption frmOption(FDialogs, *association);
    frmOption.SetFontName(IniOptions->FontName);
    frmOption.SetFontSize(IniOptions->FontSize);
    frmOption.Backup().setChecked(IniOptions->Backup);
    frmOption.KeepLayout().setChecked(IniOptions->KeepLayout);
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
    IniOptions->LoadLastFile = frmOption.LoadLastFile().isChecked();
    IniOptions->ExternalEditor = frmOption.GetExternalEditor();
    IniOptions->AssociateList = frmOption.GetAssociateList();
    ApplyFont();
    FOptionsChanged = true;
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

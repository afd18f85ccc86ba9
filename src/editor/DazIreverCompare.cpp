// The main window's part of comparing the document with another file: File > Compare With...,
// showing a difference's entry, and copying differences from the other file.

#include "base/Errors.h"
#include "base/TextRules.h"
#include "editor/CompareView.h"
#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "ini/MemIniFile.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "settings/Options.h"

void TfrmDazIrever::mniCompareClick() {
    std::string path;
    if (!FSession->ChooseFileToOpen(this, path)) return;
    if (!FileExists(path)) throw EFOpenError(path);
    auto other = TMemIniFile::CreateForPath(path);
    other->SetHashComments(IniOptions->HashComments);
    const QString name = PathToDisplay(path).section('/', -1);
    // Replaces any earlier compare window, whose connections end with it. The window is a child of
    // this one as well, but the unique_ptr member goes first, and a destroyed child leaves its
    // parent's list.
    FCompare = std::make_unique<TfrmCompare>(std::move(other), name, *FSession, this);
    connect(FCompare.get(), &TfrmCompare::entryChosen, this, [this](int row) {
        RunReportingErrors(FDialogs, [this, row] { ShowDifference(row); });
    });
    connect(FCompare.get(), &TfrmCompare::copyRequested, this,
            [this] { RunReportingErrors(FDialogs, [this] { CopyDifferences(); }); });
    // Needed before show(): the constructor fills nothing, and RefreshLater ignores changes while
    // the dialog is hidden.
    FCompare->Refresh();
    FCompare->show();
}

void TfrmDazIrever::ShowDifference(int row) {
    const std::vector<TDocumentDifference>& differences = FCompare->Differences();
    if (row < 0 || row >= static_cast<int>(differences.size())) return;
    // Refers into the dialog's own vector. Committing edits below may change the document, but the
    // dialog rebuilds that vector later, from the event loop, so the reference holds.
    const TDocumentDifference& d = differences[static_cast<std::size_t>(row)];
    CommitPendingEdits();
    const int index = Doc().SectionIndex(d.Section);
    if (index < 0) return;
    // The section item of that name that the lookups find (the last one).
    int item = -1;
    for (int i = 0; i < FSections.Count(); ++i) {
        if (SameText(FSections[i], Doc().SectionName(index))) item = i;
    }
    if (item < 0) return;
    lvSections->SetItemIndex(item);
    ShowSection();
    activateWindow();
    if (d.Key.empty() || FTextMode) {
        lvSections->setFocus(Qt::OtherFocusReason);
        return;
    }
    const TStringList& rows = vlValues->Strings();
    for (int i = 0; i < rows.Count(); ++i) {
        if (SameText(rows.NameOf(i), d.Key)) {
            // Grid row 0 is the header, so entry 0 of the strings is row 1.
            vlValues->SetSelection(0, i + 1, 1, i + 1);
            RememberRow(i + 1);
            vlValues->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Makes the selected differences as the other file has them, as one undo step.
void TfrmDazIrever::CopyDifferences() {
    const std::vector<int> rows = FCompare->SelectedRows();
    if (rows.empty()) return;
    CommitPendingEdits();
    {
        // The scope ends before the views are rebuilt, so the undo step covers only the copied
        // differences.
        const TStepScope step(*this, TStepKind::Sections,
                              QString("copy from %1").arg(FCompare->OtherName()));
        ApplyDifferences(Doc(), FCompare->Other(), FCompare->Differences(), rows);
    }
    SyncSectionList();
    ShowSection();
    // Also clears the refresh that the change itself may have queued.
    FCompare->Refresh();
}

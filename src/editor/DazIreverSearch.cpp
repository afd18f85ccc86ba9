// Find and Find Next: the Find/Replace dialog's result, and the window's side of the search
// cursor (TSearchCursor walks the document): keeping the section list current, selecting the
// match and reporting it.
#include <QPlainTextEdit>

#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "platform/Dialogs.h"
#include "search/FindReplaceForm.h"

void TfrmDazIrever::ShowFindDialog(bool replaceMode) {
    CommitPendingEdits();
    if (!frmFindReplace) {
        frmFindReplace = new TfrmFindReplace(FDialogs, this);
        frmFindReplace->setObjectName("frmFindReplace");
    }
    frmFindReplace->SetSearchFlags(*FSearchFlags, FDisplayMode);
    frmFindReplace->SetMode(replaceMode);
    if (FDialogs.ShowModal(*frmFindReplace) != QDialog::Accepted) return;
    *FSearchFlags = frmFindReplace->GetSearchFlags(FDisplayMode);
    if (FSearchFlags->FindText.empty()) return;
    FSearch.Start();
    DoFind();
}

bool TfrmDazIrever::MatchText(std::string_view text) const {
    return ::MatchText(*FSearchFlags, text);
}

bool TfrmDazIrever::MatchEntry(std::string_view text) {
    return FSearch.MatchEntry(*FSearchFlags, text);
}

void TfrmDazIrever::SearchNext() {
    if (FSectionsChanged) {
        // The section list is rebuilt from the names read, keeping the selected section.
        const int selected = lvSections->ItemIndex();
        const std::string name = selected >= 0 ? FSections.Strings(selected) : std::string();
        FIniFile->GetSectionNames(FSections);
        SetSectionItems();
        if (selected >= 0) lvSections->SetItemIndex(FSections.IndexOfText(name));
        FSectionsChanged = false;
    }
    if (const auto message =
            FSearch.SearchNext(*FSearchFlags, *FIniFile, FDocumentVersion, FSections)) {
        Trace(*message);
    }
}

void TfrmDazIrever::DoFind() {
    SearchNext();
    const QString findText = ToDisplay(FSearchFlags->FindText);
    if (!FSearch.Found()) {
        SetStatus("Search for [" + findText + "] not found.");
        return;
    }
    const int section = FSearch.Section();
    if (lvSections->ItemIndex() != section) {
        lvSections->SetItemIndex(section);
        // The walk has just read the section's lines when it found an entry there.
        ShowSection(FSearch.LinesRead(FSections[section], FDocumentVersion));
    }
    if (FSearch.FoundEntry()) {
        const int row = FSearch.Row();
        // The grid may hold other rows (hidden behind the memo, or rows removed with Ctrl+Del).
        if (row < vlValues->RowCount()) {
            vlValues->SetSelection(0, row, 1, row);
            RememberRow(row);
        }
    }
    SetStatus("Found [" + findText + "] in " + ToDisplay(FSearch.FoundText()));
}

void TfrmDazIrever::ResetSearch() {
    FSearch.Reset();
}

void TfrmDazIrever::actSearchFindNextExecute() {
    if (FSearchFlags->FindText.empty()) return;
    CommitPendingEdits();
    FSearch.Advance(*FSearchFlags, FSections.Count());
    DoFind();
}

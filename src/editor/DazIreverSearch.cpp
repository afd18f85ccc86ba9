// The search: the Find/Replace dialog's result, the cursor that walks section names, keys and
// values one match at a time, and Find Next.
#include <QPlainTextEdit>

#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "platform/Dialogs.h"
#include "search/FindReplaceForm.h"

void TfrmDazIrever::ShowFindDialog(bool replaceMode) {
    ConfirmCaptionEdit();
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
    FFoundText.clear();
    FSearchSection = 0;
    FSearchKey = 0;
    FFoundSection = false;
    FFoundEntry = false;
    DoFind();
}

bool TfrmDazIrever::MatchText(std::string_view text) const {
    return ::MatchText(*FSearchFlags, text);
}

bool TfrmDazIrever::MatchEntry(std::string_view text) {
    FFoundEntry = MatchText(text);
    return FFoundEntry;
}

// The stored lines of section i, kept while the document is unchanged, so that stepping through
// a large section does not copy it at every step.
const TStringList& TfrmDazIrever::SearchSectionLines(int section) {
    const std::string_view name = FSections[section];
    if (FSearchLinesVersion != FDocumentVersion || FSearchLinesName != name) {
        FIniFile->GetSectionLines(name, FSearchLines);
        FSearchLinesVersion = FDocumentVersion;
        FSearchLinesName = name;
    }
    return FSearchLines;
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
    if (FSearchSection > FSections.Count() - 1) {
        FFoundSection = false;
        FFoundEntry = false;
        return;
    }
    const TSearchFlags& flags = *FSearchFlags;
    for (int i = FSearchSection; i < FSections.Count(); ++i) {
        const std::string_view sectionName = FSections[i];
        if (flags.InSection && !FFoundSection && !FFoundEntry && MatchText(sectionName)) {
            FSearchSection = i;
            FFoundSection = true;
            FFoundText = sectionName;
            Trace(FFoundText + ":");
            return;
        }
        if (flags.InKey || flags.InValue) {
            const TStringList& lines = SearchSectionLines(i);
            for (int j = FSearchKey; j < lines.Count(); ++j) {
                FFoundEntry = false;
                const std::string_view key = lines.NameOf(j);
                if (flags.InKey && MatchEntry(key)) FFoundText = std::string(key) + "=";
                if (flags.InValue && !FFoundEntry) {
                    const std::string_view value = lines.ValueOf(key);
                    if (MatchEntry(value)) FFoundText = value;
                }
                if (FFoundEntry) {
                    FSearchSection = i;
                    FSearchKey = j;
                    FSearchKeyCount = lines.Count();
                    Trace(std::string(sectionName) + ":" + FFoundText);
                    return;
                }
            }
        }
        FFoundSection = false;
        FFoundEntry = false;
        FSearchKey = 0;
    }
}

void TfrmDazIrever::DoFind() {
    SearchNext();
    const QString findText = Show(FSearchFlags->FindText);
    if (!FFoundSection && !FFoundEntry) {
        SetStatus("Search for [" + findText + "] not found.");
        return;
    }
    if (lvSections->ItemIndex() != FSearchSection) {
        lvSections->SetItemIndex(FSearchSection);
        ShowSection();
    }
    if (FFoundEntry) {
        const int row = FSearchKey + 1;
        // The grid may hold other rows (hidden behind the memo, or rows removed with Ctrl+Del).
        if (row < vlValues->RowCount()) {
            vlValues->SetSelection(0, row, 1, row);
            RememberRow(row);
        }
    }
    SetStatus("Found [" + findText + "] in " + Show(FFoundText));
}

void TfrmDazIrever::ResetSearch() {
    FSearchSection = 0;
    FSearchKey = 0;
    FFoundSection = false;
    FFoundEntry = false;
}

void TfrmDazIrever::actSearchFindNextExecute() {
    if (FSearchFlags->FindText.empty()) return;
    ConfirmCaptionEdit();
    CommitPendingEdits();
    const auto nextSectionOrWrap = [this] {
        if (FSearchSection < FSections.Count() - 1) {
            FFoundSection = false;
            FFoundEntry = false;
            FSearchKey = 0;
            ++FSearchSection;
        } else {
            ResetSearch();
        }
    };
    if (FFoundEntry) {
        if (FSearchKey < FSearchKeyCount - 1) {
            ++FSearchKey;
        } else {
            nextSectionOrWrap();
        }
    } else if (FFoundSection) {
        if (FSearchFlags->InKey || FSearchFlags->InValue) {
            FSearchKey = 0;
        } else {
            nextSectionOrWrap();
        }
    } else {
        ResetSearch();
    }
    DoFind();
}

// Find, Find Next and Replace: the Find/Replace dialog's result, and the window's side of the
// search cursor (TSearchCursor walks the document): keeping the section list current, selecting
// the match, giving it the focus and reporting it. Replacing goes through the one replace core
// (search/Replace.h), each replacement made an undo step.
#include <QPlainTextEdit>

#include "editor/DazIreverForm.h"
#include "editor/GridRows.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "forms/FindReplaceForm.h"
#include "platform/qt/Dialogs.h"
#include "search/TextPattern.h"

namespace {

TTextCharset CharsetOf(TTextMode mode) {
    return mode == TTextMode::SingleByte ? TTextCharset::Windows1252 : TTextCharset::Utf8;
}

}  // namespace

void TfrmDazIrever::ShowFindDialog(bool replaceMode) {
    CommitPendingEdits();
    if (!frmFindReplace) {
        frmFindReplace = new TfrmFindReplace(FDialogs, this);
        frmFindReplace->setObjectName("frmFindReplace");
    }
    frmFindReplace->SetSearchFlags(*FSearchFlags, FSession->DisplayMode());
    frmFindReplace->SetMode(replaceMode);
    if (FDialogs.ShowModal(*frmFindReplace) != QDialog::Accepted) return;
    *FSearchFlags = frmFindReplace->GetSearchFlags(FSession->DisplayMode());
    if (FSearchFlags->FindText.empty()) return;
    if (!PrepareSearch(FSearchFlags->ReplaceMode)) return;
    FSearch.Start();
    if (!FSearchFlags->ReplaceMode) {
        DoFind();
    } else if (FSearchFlags->ReplaceAll) {
        ReplaceAllMatches();
    } else {
        ReplaceWalk();
    }
}

bool TfrmDazIrever::PrepareSearch(bool forReplace) {
    TSearchFlags flags = *FSearchFlags;
    // Find does not use the replacement, so a fault of it does not stop a search.
    if (!forReplace) flags.ReplaceText.clear();
    std::string error;
    FSearchFlags->Pattern = TTextPattern::Create(flags, CharsetOf(FSession->DisplayMode()), error);
    if (FSearchFlags->Pattern) return true;
    FDialogs.MessageBox(QString::fromUtf8(error), "Find Replace", TMsgButtons::Ok,
                        TMsgIcon::Warning, TMsgResult::Ok);
    return false;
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
        Doc().GetSectionNames(FSections);
        SetSectionItems();
        if (selected >= 0) lvSections->SetItemIndex(FSections.IndexOfText(name));
        FSectionsChanged = false;
    }
    if (const auto message =
            FSearch.SearchNext(*FSearchFlags, Doc(), FSession->Version(), FSections)) {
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
        ShowSection(FSearch.LinesRead(FSections[section], FSession->Version()));
    }
    if (FSearch.FoundEntry()) {
        const int row = FRows->RowOfLine(FSearch.Key());
        // The grid may hold other rows (hidden behind the memo, or rows removed with Ctrl+Del).
        if (row < vlValues->RowCount()) {
            vlValues->SetSelection(0, row, 1, row);
            RememberRow(row);
        }
    }
    FocusMatch();
    SetStatus("Found [" + findText + "] in " + ToDisplay(FSearch.FoundText()));
}

void TfrmDazIrever::FocusMatch() {
    if (!FSearch.FoundEntry()) {
        lvSections->setFocus();
        return;
    }
    // The key or the value cell, so that F2 edits the text that matched; the raw text view,
    // when it is shown, keeps the focus.
    const int row = FRows->RowOfLine(FSearch.Key());
    if (FTextMode || row >= vlValues->RowCount()) return;
    vlValues->SetCursorCol(FSearch.FoundKey() ? 0 : 1);
    vlValues->setFocus();
}

bool TfrmDazIrever::ApplyReplacePlan(const TReplacePlan& plan) {
    if (!plan.Refusal.empty()) {
        FDialogs.MessageBox(QString::fromUtf8(plan.Refusal), "Replace", TMsgButtons::Ok,
                            TMsgIcon::Warning, TMsgResult::Ok);
        return false;
    }
    if (plan.Changes.empty()) return true;
    {
        const TStepScope step(
            *this, TStepKind::Sections,
            QString("replace '%1' with '%2'")
                .arg(StepName(FSearchFlags->FindText), StepName(FSearchFlags->ReplaceText)));
        ApplyReplace(Doc(), plan);
    }
    // Renamed sections show in the list; the section shown is read again.
    SyncSectionList();
    ShowSection();
    return true;
}

void TfrmDazIrever::ReportReplaced(bool found, int occurrences, int entries) {
    if (!found) {
        SetStatus("No occurrence of [" + ToDisplay(FSearchFlags->FindText) + "] found");
        return;
    }
    SetStatus(QString("Replaced %1 %2 in %3 %4")
                  .arg(occurrences)
                  .arg(occurrences == 1 ? "occurrence" : "occurrences")
                  .arg(entries)
                  .arg(entries == 1 ? "entry" : "entries"));
}

void TfrmDazIrever::ReplaceAllMatches() {
    const TReplacePlan plan = PlanReplaceAll(Doc(), *FSearchFlags, *FSearchFlags->Pattern);
    if (!ApplyReplacePlan(plan)) return;
    ReportReplaced(!plan.Changes.empty(), plan.Occurrences, plan.Entries);
}

void TfrmDazIrever::ReplaceWalk() {
    int occurrences = 0;
    int entries = 0;
    bool found = false;
    // Where the last match stood, in the walk's order: a match not behind it means the walk
    // came round to the top again, and every match has been offered once.
    long long last = -1;
    DoFind();
    while (FSearch.Found()) {
        const long long at = (static_cast<long long>(FSearch.Section()) << 32) +
                             (FSearch.FoundEntry() ? FSearch.Key() + 1 : 0);
        if (at <= last) break;
        last = at;
        found = true;
        const TMsgResult answer =
            FDialogs.MessageBox("Replace this occurrence?", "Replace", TMsgButtons::YesNoAllCancel,
                                TMsgIcon::Question, TMsgResult::Yes);
        if (answer != TMsgResult::Yes && answer != TMsgResult::No && answer != TMsgResult::All)
            break;
        if (answer != TMsgResult::No) {
            // Yes: this match, one step. All: this match and every one behind it, one step.
            const int line = FSearch.FoundEntry() ? FSearch.Key() : -1;
            const TReplacePlan plan =
                answer == TMsgResult::All
                    ? PlanReplaceFrom(Doc(), *FSearchFlags, *FSearchFlags->Pattern,
                                      FSearch.Section(), line)
                    : PlanReplaceAt(Doc(), *FSearchFlags, *FSearchFlags->Pattern, FSearch.Section(),
                                    line);
            if (!ApplyReplacePlan(plan)) break;
            occurrences += plan.Occurrences;
            entries += plan.Entries;
            // The replaced text keeps the selection and the focus.
            if (FSearch.FoundEntry() && FRows->RowOfLine(FSearch.Key()) < vlValues->RowCount()) {
                vlValues->SetSelection(0, FRows->RowOfLine(FSearch.Key()), 1,
                                       FRows->RowOfLine(FSearch.Key()));
                RememberRow(FRows->RowOfLine(FSearch.Key()));
            }
            FocusMatch();
            if (answer == TMsgResult::All) break;
        }
        FSearch.Advance(*FSearchFlags, FSections.Count());
        // Behind the last match of the document Find Next would start at the top again: the
        // walk ends there, with the last match still shown.
        if (!FSearch.Found() && FSearch.Section() == 0 && FSearch.Key() == 0) break;
        DoFind();
    }
    ReportReplaced(found, occurrences, entries);
}

void TfrmDazIrever::ResetSearch() {
    FSearch.Reset();
}

void TfrmDazIrever::actSearchFindNextExecute() {
    if (FSearchFlags->FindText.empty()) return;
    CommitPendingEdits();
    // Another document may be shown in other characters since the pattern was made.
    const bool current = FSearchFlags->Pattern &&
                         FSearchFlags->Pattern->Charset() == CharsetOf(FSession->DisplayMode());
    if (!current && !PrepareSearch(false)) return;
    FSearch.Advance(*FSearchFlags, FSections.Count());
    DoFind();
}

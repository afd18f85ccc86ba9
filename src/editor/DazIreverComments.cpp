// Comments in view, while the layout is kept: the commented-out settings shown greyed among the
// grid's rows at their places (Enable Entry, Disable Entry, typing a value enables one), and the
// comment pane under the grid with the comment lines directly above the selected entry.

#include "editor/CommentPane.h"
#include "editor/DazIreverForm.h"
#include "editor/GridRows.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "platform/qt/Dialogs.h"
#include "settings/Options.h"

bool TfrmDazIrever::ShowsComments() {
    return KeepsLayout() && IniOptions && IniOptions->ShowComments;
}

// Whether section index shows its comments (a section of many lines is shown without them).
bool TfrmDazIrever::SectionShowsComments(int index) const {
    return FRows->ShowsComments(index, ShowsComments());
}

// ---- Enable and Disable Entry ------------------------------------------------------------------

void TfrmDazIrever::EnableEntryExecute() {
    if (FTextMode || !vlValues->isVisible()) return;
    vlValues->CommitPendingEdit();
    const int row = vlValues->Row();
    const int index = FRows->SectionIndex();
    if (index < 0 || !FRows->IsCommented(row)) return;
    const int body = FRows->BodyLineOfRow(row);
    if (body < 0) return;
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("enable entry [%1] in [%2]")
                                  .arg(StepName(vlValues->Keys(row)), StepName(FRows->Section())),
                              row);
        Doc().EnableEntry(index, body);
    }
    RefreshGridAt(row);
}

void TfrmDazIrever::DisableEntryExecute() {
    if (FTextMode || !vlValues->isVisible() || !ShowsComments()) return;
    vlValues->CommitPendingEdit();
    const int row = vlValues->Row();
    const int index = FRows->SectionIndex();
    if (index < 0 || FRows->IsCommented(row) || row > vlValues->Strings().Count()) return;
    const std::string rowText(vlValues->Strings()[row - 1]);
    int line = FRows->MirroredLine(index, row, rowText);
    if (line < 0) line = FRows->LineOfRow(row, rowText);
    if (line < 0) line = Doc().LineOfKey(index, vlValues->Keys(row));
    if (line < 0) return;
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("disable entry [%1] in [%2]")
                                  .arg(StepName(vlValues->Keys(row)), StepName(FRows->Section())),
                              row);
        Doc().DisableEntry(index, line);
    }
    RefreshGridAt(row);
}

// Shows the grid's section again, with the cursor on row.
void TfrmDazIrever::RefreshGridAt(int row) {
    ShowSection();
    if (row >= 1 && row < vlValues->RowCount()) {
        vlValues->SetSelection(0, row, 1, row);
        RememberRow(row);
    }
}

// A commented-out setting deleted from the grid: its line leaves the section's text.
bool TfrmDazIrever::DeleteCommentedRow(int row) {
    const int index = FRows->SectionIndex();
    const int body = FRows->BodyLineOfRow(row);
    if (index < 0 || body < 0) return false;
    const TStepScope step(*this, TStepKind::Entry,
                          QString("delete entry [%1] in [%2]")
                              .arg(StepName(vlValues->Keys(row)), StepName(FRows->Section())),
                          row);
    return Doc().DeleteCommentedEntry(index, body);
}

// ---- The comment pane ------------------------------------------------------------------------

void TfrmDazIrever::UpdateCommentPane(int row) {
    if (!mmoComments) return;
    const int index = FRows->SectionIndex();
    const bool shown = !FTextMode && SectionShowsComments(index);
    if (row < 0) row = vlValues->Row();
    mmoComments->setVisible(shown);
    if (!shown) {
        mmoComments->Forget();
        return;
    }
    const bool onRow = !vlValues->Strings().Empty() && row >= 1;
    const int body = onRow ? FRows->BodyLineOfRow(row) : -1;
    if (onRow && body < 0) {
        mmoComments->ShowNone();
    } else {
        mmoComments->ShowComment(Doc(), index, body, FSession->Version(), FSession->DisplayMode());
    }
}

// Text typed in the comment pane rewrites the comment lines it shows, in place (one step).
void TfrmDazIrever::CommitCommentPane() {
    TCommentEdit edit;
    if (!mmoComments || !mmoComments->TakeEdit(Doc(), FSession->Version(), edit)) return;
    const int row = vlValues->Row();
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("edit the comment in [%1]").arg(StepName(FRows->Section())),
                              row);
        Doc().SetCommentAbove(edit.Index, edit.Body, edit.Lines);
    }
    // A comment typed as a setting shows among the rows.
    if (!FTextMode) RefreshGridAt(row);
}

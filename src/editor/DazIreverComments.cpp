// Comments in view, while the layout is kept: the commented-out settings shown greyed among the
// grid's rows at their places (Enable Entry, Disable Entry, typing a value enables one), and the
// comment pane under the grid with the comment lines directly above the selected entry.
#include <QPlainTextEdit>
#include <QTextBlock>

#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "ini/SectionLayout.h"
#include "platform/qt/Dialogs.h"
#include "settings/Options.h"

bool TfrmDazIrever::ShowsComments() {
    return KeepsLayout() && IniOptions && IniOptions->ShowComments;
}

// Whether section index shows its comments: a section of many lines is shown without them, so
// that moving through it never tells apart its whole text at each row.
bool TfrmDazIrever::SectionShowsComments(int index) const {
    return ShowsComments() && index >= 0 && Doc().SectionLineCount(index) <= kCommentsMaxLines;
}

// The section the grid shows, as the document numbers it; -1 when none.
int TfrmDazIrever::GridSectionIndex() const {
    return FGridHasSection && FSession->HasDocument() ? Doc().SectionIndex(FGridSection) : -1;
}

const TSectionLayout& TfrmDazIrever::GridLayout(int index) const {
    if (FLayoutSection != index || FLayoutVersion != FSession->Version() || !FLayout) {
        FLayout = std::make_unique<TSectionLayout>(Doc().SectionLayout(index));
        FLayoutSection = index;
        FLayoutVersion = FSession->Version();
    }
    return *FLayout;
}

bool TfrmDazIrever::IsCommentedRow(int row) const {
    if (!FGridHasCommented) return false;
    const TStringList& rows = vlValues->Strings();
    return row >= 1 && row <= rows.Count() &&
           ReadCommentedEntry(rows[row - 1], Doc().HashComments()).has_value();
}

// How many commented-out settings the grid shows above row.
int TfrmDazIrever::CommentedRowsBefore(int row) const {
    if (!FGridHasCommented) return 0;
    const TStringList& rows = vlValues->Strings();
    int count = 0;
    for (int i = 0; i < row - 1 && i < rows.Count(); ++i) {
        if (ReadCommentedEntry(rows[i], Doc().HashComments())) ++count;
    }
    return count;
}

// The grid row of line line of the section shown: its place among the rows that are no
// commented-out settings.
int TfrmDazIrever::GridRowOfLine(int line) const {
    if (!FGridHasCommented) return line + 1;
    const TStringList& rows = vlValues->Strings();
    int seen = 0;
    for (int i = 0; i < rows.Count(); ++i) {
        if (ReadCommentedEntry(rows[i], Doc().HashComments())) continue;
        if (seen++ == line) return i + 1;
    }
    return line + 1;
}

// The body line (SectionLayout) that grid row stands for; -1 when none is known (an added row).
int TfrmDazIrever::BodyLineOfRow(int row) const {
    const int index = GridSectionIndex();
    if (index < 0 || row < 1 || row > vlValues->Strings().Count()) return -1;
    const TSectionLayout& layout = GridLayout(index);
    if (IsCommentedRow(row)) return CommentedBodyLine(row);
    const std::string rowText(vlValues->Strings()[row - 1]);
    int line = MirroredLine(index, row, rowText);
    if (line < 0) line = LineOfRow(row, rowText);
    return line < 0 ? -1 : layout.BodyLineOf(line);
}

// The body line of the commented-out setting at grid row (also when its text was just typed
// over): rows and commented-out settings come in the same order.
int TfrmDazIrever::CommentedBodyLine(int row) const {
    const int index = GridSectionIndex();
    if (index < 0) return -1;
    const TSectionLayout& layout = GridLayout(index);
    int rank = CommentedRowsBefore(row);
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        if (layout.Lines[i].Kind == TLayoutKind::CommentedEntry && rank-- == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The section's rows: its lines, and with comments in view its commented-out settings at their
// places (without their indentation).
TStringList TfrmDazIrever::GridRows(const TStringList& lines) {
    const int selected = lvSections->ItemIndex();
    const int index =
        ShowsComments() && selected >= 0 ? Doc().SectionIndex(FSections[selected]) : -1;
    FGridHasCommented = false;
    if (!SectionShowsComments(index)) return lines;
    const TSectionLayout& layout = GridLayout(index);
    TStringList rows;
    rows.Reserve(lines.Count());
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        const TLayoutLine& line = layout.Lines[i];
        if (line.Kind == TLayoutKind::CommentedEntry) {
            const std::string_view text = layout.LineText(i);
            const std::size_t first = text.find_first_not_of(" \t");
            rows.Add(text.substr(first == std::string_view::npos ? 0 : first));
        } else if (line.Line >= 0 && line.Line < lines.Count()) {
            rows.AddFrom(lines, line.Line);
        }
    }
    // Whatever the layout did not place (no line is left out).
    if (rows.Count() - CountCommented(rows) != lines.Count()) return lines;
    FGridHasCommented = rows.Count() != lines.Count();
    return rows;
}

int TfrmDazIrever::CountCommented(const TStringList& rows) const {
    int count = 0;
    for (int i = 0; i < rows.Count(); ++i) {
        if (ReadCommentedEntry(rows[i], Doc().HashComments())) ++count;
    }
    return count;
}

// ---- Enable and Disable Entry ------------------------------------------------------------------

void TfrmDazIrever::EnableEntryExecute() {
    if (FTextMode || !vlValues->isVisible()) return;
    vlValues->CommitPendingEdit();
    const int row = vlValues->Row();
    const int index = GridSectionIndex();
    if (index < 0 || !IsCommentedRow(row)) return;
    const int body = BodyLineOfRow(row);
    if (body < 0) return;
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("enable entry [%1] in [%2]")
                                  .arg(StepName(vlValues->Keys(row)), StepName(FGridSection)),
                              row);
        Doc().EnableEntry(index, body);
    }
    RefreshGridAt(row);
}

void TfrmDazIrever::DisableEntryExecute() {
    if (FTextMode || !vlValues->isVisible() || !ShowsComments()) return;
    vlValues->CommitPendingEdit();
    const int row = vlValues->Row();
    const int index = GridSectionIndex();
    if (index < 0 || IsCommentedRow(row) || row > vlValues->Strings().Count()) return;
    const std::string rowText(vlValues->Strings()[row - 1]);
    int line = MirroredLine(index, row, rowText);
    if (line < 0) line = LineOfRow(row, rowText);
    if (line < 0) line = Doc().LineOfKey(index, vlValues->Keys(row));
    if (line < 0) return;
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("disable entry [%1] in [%2]")
                                  .arg(StepName(vlValues->Keys(row)), StepName(FGridSection)),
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
    const int index = GridSectionIndex();
    const int body = BodyLineOfRow(row);
    if (index < 0 || body < 0) return false;
    const TStepScope step(*this, TStepKind::Entry,
                          QString("delete entry [%1] in [%2]")
                              .arg(StepName(vlValues->Keys(row)), StepName(FGridSection)),
                          row);
    return Doc().DeleteCommentedEntry(index, body);
}

// ---- The comment pane ------------------------------------------------------------------------

void TfrmDazIrever::UpdateCommentPane(int row) {
    if (!mmoComments) return;
    const int index = GridSectionIndex();
    const bool shown = !FTextMode && SectionShowsComments(index);
    if (row < 0) row = vlValues->Row();
    mmoComments->setVisible(shown);
    if (!shown) {
        FCommentSection = -1;
        return;
    }
    const bool onRow = !vlValues->Strings().Empty() && row >= 1;
    const int body = onRow ? BodyLineOfRow(row) : -1;
    // An added row not in the file yet has no comment of its own.
    if (onRow && body < 0) {
        FCommentSection = -1;
        mmoComments->clear();
        mmoComments->setReadOnly(true);
        mmoComments->document()->setModified(false);
        return;
    }
    // Typing under way is not replaced.
    if (mmoComments->hasFocus() && mmoComments->document()->isModified()) return;
    const std::vector<std::string> lines = Doc().CommentAbove(index, body);
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += ToDisplay(lines[i]);
    }
    mmoComments->setPlainText(text);
    mmoComments->setReadOnly(false);
    mmoComments->document()->setModified(false);
    FCommentSection = index;
    FCommentBody = body;
    FCommentVersion = FSession->Version();
}

// Text typed in the comment pane rewrites the comment lines it shows, in place (one step).
void TfrmDazIrever::CommitCommentPane() {
    if (!mmoComments || !mmoComments->document()->isModified() || FCommentSection < 0) return;
    mmoComments->document()->setModified(false);
    if (FCommentVersion != FSession->Version()) return;
    std::vector<std::string> lines;
    const QTextDocument* document = mmoComments->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.push_back(ToBytes(block.text()));
    if (lines.size() == 1 && lines.front().empty()) lines.clear();
    if (lines == Doc().CommentAbove(FCommentSection, FCommentBody)) return;
    const int row = vlValues->Row();
    {
        const TStepScope step(*this, TStepKind::Entry,
                              QString("edit the comment in [%1]").arg(StepName(FGridSection)), row);
        Doc().SetCommentAbove(FCommentSection, FCommentBody, lines);
    }
    FCommentSection = -1;
    // A comment typed as a setting shows among the rows.
    if (!FTextMode) RefreshGridAt(row);
}

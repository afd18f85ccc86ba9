// The values grid (a section's entries as key/value rows) and the raw text view (the section's
// lines in a memo, written back as a whole).
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <algorithm>

#include "base/Format.h"
#include "base/TextRules.h"
#include "editor/DazIreverForm.h"
#include "editor/GridRows.h"
#include "editor/RawTextView.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "ini/SectionLayout.h"
#include "platform/qt/Application.h"
#include "settings/Options.h"

// ---- The grid --------------------------------------------------------------------------------

void TfrmDazIrever::InitValueEditor() {
    vlValues->SetKeyOptions(TValueListEditor::keyEdit | TValueListEditor::keyAdd |
                            TValueListEditor::keyDelete);
    vlValues->SetDialogs(&FDialogs);
    vlValues->SetPopupMenu(pmSectionValues);
    lvSections->SetPopupMenu(pmSections);
    connect(vlValues, &TValueListEditor::selectCell, this,
            [this](int col, int row, bool& canSelect) { vlValuesSelectCell(col, row, canSelect); });
    connect(vlValues, &TValueListEditor::validate, this,
            [this](int col, int row, const std::string& keyName, const std::string& keyValue) {
                RunReportingErrors(FDialogs,
                                   [&] { vlValuesValidate(col, row, keyName, keyValue); });
            });
    connect(vlValues, &TValueListEditor::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                vlValuesMouseUp(button, x, y);
            });
    // Rows that come under the cursor without a selection event are remembered here.
    connect(vlValues, &TValueListEditor::rowInserted, this, [this](int) {
        FOldKey.clear();
        FOldValue.clear();
        FOldLine.clear();
    });
    connect(vlValues, &TValueListEditor::rowDeleted, this,
            [this](int) { RememberRow(vlValues->Row()); });
}

void TfrmDazIrever::RememberRow(int row) {
    if (vlValues->Strings().Empty() || row < 1 || row >= vlValues->RowCount()) {
        FOldKey.clear();
        FOldValue.clear();
        FOldLine.clear();
    } else {
        FOldKey = vlValues->Cells(0, row);
        FOldValue = vlValues->Cells(1, row);
        FOldLine = vlValues->Strings()[row - 1];
    }
    UpdateCommentPane(row);
}

// Each line shows as a row of its own: a repeated key's rows each show their own line's value
// (the first line's value on every row hid the others and led edits to lines never seen), and a
// line without "=" shows its text.
void TfrmDazIrever::FillValues(const TStringList& lines) {
    FHistory->EndFill();
    vlValues->SetSelection(1, 1, 1, 1);
    ClearValues();
    const int selected = lvSections->ItemIndex();
    const int index =
        ShowsComments() && selected >= 0 ? Doc().SectionIndex(FSections[selected]) : -1;
    vlValues->SetStrings(FRows->Build(lines, index, ShowsComments()));
    vlValues->SetSelection(1, 1, 1, 1);
    RememberRow(1);
}

void TfrmDazIrever::ClearValues() {
    vlValues->ClearStrings();
    FRows->Clear();
    UpdateCommentPane();
}

void TfrmDazIrever::vlValuesSelectCell(int, int row, bool&) {
    // Another row: the added row is filled, later edits are steps of their own.
    if (!FHistory->Filling(row)) FHistory->EndFill();
    RememberRow(row);
}

void TfrmDazIrever::vlValuesValidate(int, int row, const std::string& keyName,
                                     const std::string& keyValue) {
    Trace("-------------");
    if (keyName == FOldKey && keyValue == FOldValue) return;
    // The entry goes to the section whose rows the grid shows, which is the selected one
    // unless the selection was moved with the keyboard (a move that does not show a section).
    if (lvSections->ItemIndex() < 0 || !FRows->HasSection()) return;
    const std::string section = FRows->Section();
    const bool newRow = FOldKey.empty() && FOldValue.empty();
    // The row being filled after Insert is still an added entry.
    const bool adding = newRow || FHistory->Filling(row);
    const TStepScope step(*this, newRow ? TStepKind::NewEntry : TStepKind::Entry,
                          QString(adding ? "add entry [%1] in [%2]" : "change entry [%1] in [%2]")
                              .arg(StepName(keyName), StepName(section)),
                          row);
    // The row's own line is changed where it stands: for a value edit (and any edit of a line
    // without "=") the line at the row's place, found at once while the grid shows the section
    // in order; else, for a repeated key's row, the line of its rank. A key shown once that is
    // renamed takes the described way below.
    const int index = Doc().SectionIndex(section);
    // A commented-out setting typed into becomes the entry it shows, in place.
    if (index >= 0 && ReadCommentedEntry(FOldLine, Doc().HashComments())) {
        const int body = FRows->CommentedBodyLine(row);
        if (body >= 0) {
            const int enabled = Doc().EnableEntry(index, body, keyValue);
            const std::string text(vlValues->Strings()[row - 1]);
            if (enabled >= 0 && Doc().LineAt(index, enabled) != text) {
                Doc().ReplaceLineAt(index, enabled, text);
            }
            FOldKey = keyName;
            FOldValue = keyValue;
            FOldLine = text;
            return;
        }
    }
    int line = -1;
    if (!newRow && index >= 0) {
        if (keyName == FOldKey || !HasNameValueSeparator(FOldLine)) {
            line = FRows->MirroredLine(index, row, FOldLine);
        }
        if (line < 0) line = FRows->LineOfRow(row, FOldLine);
    }
    if (line >= 0 && row <= vlValues->Strings().Count()) {
        const std::string text(vlValues->Strings()[row - 1]);
        Trace(Format("WriteKey: %s[%s =%s]", {section, keyName, keyValue}));
        Doc().ReplaceLineAt(index, line, text);
        FOldKey = keyName;
        FOldValue = keyValue;
        FOldLine = text;
        return;
    }
    // A row that was empty when the cursor came to it has no line in the document.
    if (keyName != FOldKey && !newRow) {
        Trace(Format("Del: %s[%s =%s] ", {section, FOldKey, keyValue}));
        Doc().DeleteKey(section, FOldKey);
    }
    Trace(Format("WriteKey: %s[%s =%s]", {section, keyName, keyValue}));
    Doc().WriteString(section, keyName, keyValue);
    FOldKey = keyName;
    FOldValue = keyValue;
    FOldLine = keyName + "=" + keyValue;
}

void TfrmDazIrever::vlValuesMouseUp(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton) return;
    int col = -1;
    int row = -1;
    vlValues->MouseToCell(QPoint(x, y), col, row);
    if (row > 0) vlValues->SetRow(row);
    mniDeleteValue->setEnabled(row > 0);
    mniEditValue->setEnabled(row > 0);
    // Enable and Disable Entry: for a commented-out setting, for an entry.
    const bool comments = ShowsComments() && row > 0 && row <= vlValues->Strings().Count();
    Command("mniEnableEntry")->setEnabled(comments && FRows->IsCommented(row));
    Command("mniDisableEntry")->setEnabled(comments && !FRows->IsCommented(row));
    mniAddValue->setEnabled(true);
    pmSectionValues->popup(vlValues->mapToGlobal(QPoint(x, y)));
}

void TfrmDazIrever::mniAddValueClick() {
    if (vlValues->KeyDown(Qt::Key_Insert)) {
        FOldKey.clear();
        FOldValue.clear();
        FOldLine.clear();
    }
}

void TfrmDazIrever::actEditValueExecute() {
    if (!vlValues->isVisible() || !vlValues->isEnabled()) return;
    vlValues->setFocus();
    vlValues->SetEditorMode(true);
}

void TfrmDazIrever::DeleteValue() {
    const int index = lvSections->ItemIndex();
    if (vlValues->Strings().Empty() || index < 0 || !FRows->HasSection()) return;
    // A change of the row not yet validated (a key confirmed with Enter) is written first, so
    // that the line deleted is the one the row shows and no line of the old key stays behind.
    vlValues->CommitPendingEdit();
    if (vlValues->Strings().Empty()) return;
    const std::string key = vlValues->Keys(vlValues->Row());
    const TStepScope step(
        *this, TStepKind::Entry,
        QString("delete entry [%1] in [%2]").arg(StepName(key), StepName(FRows->Section())));
    Trace(Format("DeleteKey:%s =", {key}));
    const int row = vlValues->Row();
    if (FRows->IsCommented(row) && DeleteCommentedRow(row)) {
        vlValues->DeleteRow(row);
        RememberRow(vlValues->Row());
        return;
    }
    const std::string rowText(vlValues->Strings()[row - 1]);
    const int section = Doc().SectionIndex(FRows->Section());
    int line = section >= 0 ? FRows->MirroredLine(section, row, rowText) : -1;
    if (line < 0) line = FRows->LineOfRow(row, rowText);
    if (line >= 0 && section >= 0) {
        // The row's own line, not the one its key's lookup finds.
        Doc().DeleteLineAt(section, line);
    } else {
        Doc().DeleteKey(FRows->Section(), key);
    }
    vlValues->DeleteRow(vlValues->Row());
    RememberRow(vlValues->Row());
}

// ---- The raw text view -----------------------------------------------------------------------

void TfrmDazIrever::SwitchEditor() {
    if (!FTextMode) vlValues->CommitPendingEdit();
    FTextMode = !FTextMode;
    mmo1->setVisible(FTextMode);
    vlValues->setVisible(!FTextMode);
    UpdateCommentPane();
    if (FTextMode) {
        LoadMemo();
        FGridStale = false;
        return;
    }
    const int index = lvSections->ItemIndex();
    if (mmo1->document()->isModified() && mmo1->HasSection()) {
        // The text goes to the section it was typed for; the grid shows it when that section is
        // the selected one, else the selected section is shown.
        const TStringList lines = mmo1->Lines();
        const bool selected = index >= 0 && FSections[index] == mmo1->Section();
        WriteBackMemo();
        if (selected) {
            FillValues(lines);
            FRows->SetSection(mmo1->Section());
        } else {
            ShowSection();
        }
    } else if (FGridStale) {
        ShowSection();
    }
    FGridStale = false;
}

// The raw text view shows the selected section: its own stretch of the file while the layout is
// kept, else its stored lines; with no section selected it is empty and read-only.
void TfrmDazIrever::LoadMemo() {
    const int index = lvSections->ItemIndex();
    if (index < 0) {
        mmo1->ShowNothing(KeepsLayout());
    } else {
        mmo1->ShowSection(Doc(), FSections.Strings(index), KeepsLayout(), FSession->DisplayMode());
    }
}

// Replaces the section the raw text view shows by its text, as one undo step.
void TfrmDazIrever::WriteBackMemo() {
    if (!mmo1->HasSection()) return;
    const TRawWrite write = mmo1->PlanWriteBack(Doc(), KeepsLayout());
    mmo1->document()->setModified(false);
    if (write.Kind == TRawWrite::TKind::None) return;
    {
        const TStepScope step(*this, TStepKind::RawText,
                              QString("edit the raw text of [%1]").arg(StepName(write.Section)));
        write.Apply(Doc());
    }
    // A typed header made a section of its own.
    if (write.Kind == TRawWrite::TKind::OwnText) SyncSectionList();
    // The hidden grid's rows are out of date now; they are shown again on the way back.
    FGridStale = true;
}

bool TfrmDazIrever::KeepsLayout() {
    return IniOptions && IniOptions->KeepLayout;
}

// The window's side of document undo: the Undo Change and Redo Change commands, the Ctrl+Z
// routing between typing and the document, the steps' view places, and showing a step undone or
// redone. The steps themselves are TDocumentHistory's (DocumentCommands.h).
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <memory>
#include <vector>

#include "editor/DazIreverForm.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentSession.h"
#include "editor/GridRows.h"
#include "editor/RawTextView.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "ini/DocumentJournal.h"
#include "resources/Images.h"
#include "settings/Options.h"

QString TfrmDazIrever::StepName(std::string_view bytes) const {
    return ShownText(ToDisplay(bytes), 64).replace('&', "&&");
}

// ---- Recording -------------------------------------------------------------------------------

TfrmDazIrever::TStepScope::TStepScope(TfrmDazIrever& form, TStepKind kind, const QString& caption,
                                      int row)
    : FForm(&form) {
    // An add under way shows its new item already; the item selected before it is the one an
    // undo goes back to.
    const bool adding =
        kind == TStepKind::Sections && form.lvSections->Count() > form.FSections.Count();
    const int before = adding ? form.FAddReturnIndex : form.lvSections->ItemIndex();
    form.FHistory->Begin(kind, caption, row, form.FRows->Section(), before);
}

TfrmDazIrever::TStepScope::~TStepScope() {
    // What was changed before an error is a step of its own, so that it can be undone.
    try {
        FForm->FHistory->End(FForm->lvSections->ItemIndex());
    } catch (...) {
    }
}

// ---- Undo and redo ---------------------------------------------------------------------------

void TfrmDazIrever::UndoChange() {
    // Typing not yet in the document becomes a step first, so it is what goes back.
    CommitPendingEdits();
    FHistory->Undo();
}

void TfrmDazIrever::RedoChange() {
    CommitPendingEdits();
    FHistory->Redo();
}

// Shows where an undone or redone step changed the document, and gives it the keyboard.
void TfrmDazIrever::ShowStep(const TStepPlace& place) {
    int item = place.Section;
    if (item < 0 || item >= FSections.Count()) item = std::min(place.Item, FSections.Count() - 1);
    lvSections->SetItemIndex(item);
    ShowSection();
    // The keyboard goes where the change shows: its row, or the section it changed.
    if (FTextMode) {
        mmo1->setFocus(Qt::OtherFocusReason);
    } else if (item >= 0 && item == place.Section && place.Line >= 0 &&
               !vlValues->Strings().Empty()) {
        const int row = std::min(FRows->RowOfLine(place.Line), vlValues->RowCount() - 1);
        vlValues->SetSelection(0, row, 1, row);
        RememberRow(row);
        vlValues->setFocus(Qt::OtherFocusReason);
    } else if (item >= 0) {
        lvSections->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmDazIrever::SyncSectionList() {
    const TMemIniFile& document = Doc();
    bool same = FSections.Count() == document.SectionCount();
    for (int i = 0; same && i < FSections.Count(); ++i)
        same = FSections[i] == document.SectionName(i);
    if (same) return;
    document.GetSectionNames(FSections);
    SetSectionItems();
    FSectionsChanged = true;
    vlValues->setEnabled(FSections.Count() > 0 || vlValues->isEnabled());
}

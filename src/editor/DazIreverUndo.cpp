// Document undo and redo: every change of the document made by the sections pane, the values
// grid and the raw text view is one step on a QUndoStack. A step keeps the journal of what the
// document changed (the engine's exact inverses, no copies of the document), and undoing it shows
// the section and row it touched. The document is modified exactly when the stack is not at the
// state last opened or saved.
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
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "ini/DocumentJournal.h"
#include "resources/Images.h"
#include "settings/Options.h"

// One step's record: the journal and what the window needs to show it again.
struct TStepData {
    TDocumentJournal Journal;
    QString Caption;
    bool Entry = false;
    bool NewEntry = false;
    // Entry steps: the section the grid showed, and the row edited.
    std::string Section;
    int Row = -1;
    // The selected section-list item before and after the step, where the journal names none.
    int ItemBefore = -1;
    int ItemAfter = -1;
    // What the journal keeps, updated as it is undone and redone.
    std::size_t Bytes = 0;
    // The model the journal was recorded on.
    const TMemIniFile* Document = nullptr;
    std::uint64_t Generation = 0;
};

class TDocumentStep final : public QUndoCommand {
public:
    TDocumentStep(TfrmDazIrever& form, std::shared_ptr<TStepData> data, bool joinsFill)
        : FForm(form), FData(std::move(data)), FJoinsFill(joinsFill) {
        setText(FData->Caption);
    }

    TStepData& Data() const { return *FData; }
    const std::shared_ptr<TStepData>& Shared() const { return FData; }

    // A row being filled (an added row's key, then its value) is one step: the step that added
    // it takes the later edits of the same row while the cursor stays on it.
    int id() const override {
        if (FForm.FReplaying) return -1;
        return (FJoinsFill || FForm.FFillStep == this) ? 1 : -1;
    }
    bool mergeWith(const QUndoCommand* other) override {
        if (FForm.FFillStep != this) return false;
        const auto* later = static_cast<const TDocumentStep*>(other);
        FData->Journal.Append(std::move(later->Data().Journal));
        FData->Caption = later->Data().Caption;
        FData->ItemAfter = later->Data().ItemAfter;
        FData->Bytes = FData->Journal.Bytes();
        setText(FData->Caption);
        return true;
    }

    // The first redo comes with the push: the change is made already.
    void redo() override {
        if (!FDone) {
            FDone = true;
            return;
        }
        if (!FForm.FReplaying) FForm.ReplayStep(*FData, false);
    }
    void undo() override {
        if (!FForm.FReplaying) FForm.ReplayStep(*FData, true);
    }

private:
    TfrmDazIrever& FForm;
    std::shared_ptr<TStepData> FData;
    bool FJoinsFill;
    bool FDone = false;
};

namespace {

bool IsUndoKey(const QKeyEvent& key) {
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

bool IsRedoKey(const QKeyEvent& key) {
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           key.keyCombination() ==
               QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

}  // namespace

// ---- Commands --------------------------------------------------------------------------------

void TfrmDazIrever::CreateUndoCommands() {
    FUndoStack = new QUndoStack(this);
    FUndoStack->setObjectName("UndoStack");
    actUndoChange =
        AddAction(nullptr, "actUndoChange", "Undo Change", -1, [this] { UndoChange(); });
    actUndoChange->setIcon(CommandIcon("undo-change"));
    actUndoChange->setProperty("category", "Edit");
    // Ctrl+Z, while EditUndo1 has nothing to undo (UpdateUndoCommands).
    actUndoChange->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(actUndoChange);
    actRedoChange =
        AddAction(nullptr, "actRedoChange", "Redo Change", -1, [this] { RedoChange(); });
    actRedoChange->setIcon(CommandIcon("redo-change"));
    actRedoChange->setProperty("category", "Edit");
    actRedoChange->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addAction(actRedoChange);
    connect(FUndoStack, &QUndoStack::indexChanged, this, [this] { UpdateUndoCommands(); });
    connect(FUndoStack, &QUndoStack::cleanChanged, this, [this] { UpdateUndoCommands(); });
    connect(EditUndo1, &QAction::enabledChanged, this, [this] { UpdateUndoCommands(); });

    // In the Edit menu after the standard edit items; on the toolbar at its end.
    QAction* findSeparator = nullptr;
    for (QAction* item : FEditMenu->actions()) {
        if (item->objectName() == "mniN2") findSeparator = item;
    }
    FEditMenu->insertSeparator(findSeparator)->setObjectName("mniUndoSeparator");
    FEditMenu->insertAction(findSeparator, actUndoChange);
    FEditMenu->insertAction(findSeparator, actRedoChange);
    tlb1->addSeparator()->setObjectName("btnUndoSeparator");
    tlb1->addAction(actUndoChange);
    tlb1->widgetForAction(actUndoChange)->setObjectName("btnUndoChange");
    tlb1->addAction(actRedoChange);
    tlb1->widgetForAction(actRedoChange)->setObjectName("btnRedoChange");
    UpdateUndoCommands();
}

void TfrmDazIrever::UpdateUndoCommands() {
    if (!FUndoStack) return;
    const bool undo = FUndoStack->canUndo();
    const bool redo = FUndoStack->canRedo();
    const QString undoText = undo ? "Undo Change: " + FUndoStack->undoText() : "Undo Change";
    const QString redoText = redo ? "Redo Change: " + FUndoStack->redoText() : "Redo Change";
    actUndoChange->setEnabled(undo);
    actUndoChange->setText(undoText);
    actUndoChange->setToolTip(QString(undoText).replace("&&", "&"));
    actRedoChange->setEnabled(redo);
    actRedoChange->setText(redoText);
    actRedoChange->setToolTip(QString(redoText).replace("&&", "&"));
    // Ctrl+Z belongs to one command at a time, or Qt takes it for none ("ambiguous"): the text
    // control's Undo while it has typing to undo, else Undo Change.
    const QKeySequence undoKey =
        EditUndo1->isEnabled() ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_Z);
    if (actUndoChange->shortcut() != undoKey) actUndoChange->setShortcut(undoKey);
}

bool TfrmDazIrever::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && watched == FocusedTextControl()) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool undoKey = IsUndoKey(key);
        const bool redoKey = IsRedoKey(key);
        if (undoKey || redoKey) {
            bool own = false;
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
                own = !memo->isReadOnly() && (undoKey ? memo->document()->isUndoAvailable()
                                                      : memo->document()->isRedoAvailable());
            } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                own = !edit->isReadOnly() &&
                      (undoKey ? edit->isUndoAvailable() : edit->isRedoAvailable());
            }
            // Nothing typed to undo or redo: the key goes on to the window's commands.
            if (!own) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TfrmDazIrever::StepName(std::string_view bytes) const {
    return ShownText(ToDisplay(bytes), 64).replace('&', "&&");
}

// ---- Recording -------------------------------------------------------------------------------

TfrmDazIrever::TStepScope::TStepScope(TfrmDazIrever& form, TStepKind kind, const QString& caption,
                                      int row)
    : FForm(&form) {
    form.BeginStep(kind, caption, row);
}

TfrmDazIrever::TStepScope::~TStepScope() {
    // What was changed before an error is a step of its own, so that it can be undone.
    try {
        FForm->EndStep();
    } catch (...) {
    }
}

void TfrmDazIrever::BeginStep(TStepKind kind, const QString& caption, int row) {
    if (FStepDepth++ > 0) return;
    FStep = std::make_shared<TStepData>();
    FStep->Caption = caption;
    FStep->Entry = kind == TStepKind::Entry || kind == TStepKind::NewEntry;
    FStep->NewEntry = kind == TStepKind::NewEntry;
    FStep->Row = row;
    if (FStep->Entry) FStep->Section = FGridSection;
    // An add under way shows its new item already; the item selected before it is the one an
    // undo goes back to.
    const bool adding = kind == TStepKind::Sections && lvSections->Count() > FSections.Count();
    FStep->ItemBefore = adding ? FAddReturnIndex : lvSections->ItemIndex();
    FStep->Document = FIniFile.get();
    FStep->Generation = FIniFile->Generation();
    FIniFile->SetJournal(&FStep->Journal);
}

void TfrmDazIrever::EndStep() {
    if (--FStepDepth > 0) return;
    FIniFile->SetJournal(nullptr);
    const std::shared_ptr<TStepData> step = std::move(FStep);
    if (!step || step->Journal.Empty()) return;
    step->ItemAfter = lvSections->ItemIndex();
    step->Bytes = step->Journal.Bytes();
    const bool joinsFill = step->Entry && FFillStep && FFillRow == step->Row &&
                           FFillStep->Data().Section == step->Section &&
                           FUndoStack->index() == FUndoStack->count() && FUndoStack->count() > 0 &&
                           FUndoStack->command(FUndoStack->count() - 1) == FFillStep;
    auto* command = new TDocumentStep(*this, step, joinsFill);
    const int before = FUndoStack->count();
    FUndoStack->push(command);
    const bool merged = joinsFill && FUndoStack->count() == before;
    if (!merged) {
        FFillStep = step->NewEntry ? command : nullptr;
        FFillRow = step->Row;
    }
    SetModified(true);
    TrimUndo();
}

// ---- Undo and redo ---------------------------------------------------------------------------

// Whether the steps were made on the document as it is now; a document read again (or replaced
// past ClearUndo) drops them rather than applying them to another model.
bool TfrmDazIrever::StepsApply() {
    for (int i = 0; i < FUndoStack->count(); ++i) {
        const TStepData& step = static_cast<const TDocumentStep*>(FUndoStack->command(i))->Data();
        if (step.Document != FIniFile.get() || step.Generation != FIniFile->Generation()) {
            ClearUndo();
            // The empty stack is no state that was saved.
            if (FModified) FUndoStack->resetClean();
            return false;
        }
    }
    return true;
}

void TfrmDazIrever::UndoChange() {
    // Typing not yet in the document becomes a step first, so it is what goes back.
    CommitPendingEdits();
    if (!StepsApply() || !FUndoStack->canUndo()) return;
    FUndoStack->undo();
    SetModified(!FUndoStack->isClean());
}

void TfrmDazIrever::RedoChange() {
    CommitPendingEdits();
    if (!StepsApply() || !FUndoStack->canRedo()) return;
    FUndoStack->redo();
    SetModified(!FUndoStack->isClean());
}

void TfrmDazIrever::ReplayStep(TStepData& step, bool undo) {
    FFillStep = nullptr;
    if (undo) {
        step.Journal.Undo(*FIniFile);
    } else {
        step.Journal.Redo(*FIniFile);
    }
    step.Bytes = step.Journal.Bytes();
    ++FDocumentVersion;
    SyncSectionList();
    const TDocumentJournal::TPlace place =
        undo ? step.Journal.UndoPlace() : step.Journal.RedoPlace();
    int item = place.Section;
    if (item < 0 || item >= FSections.Count()) {
        item = std::min(undo ? step.ItemBefore : step.ItemAfter, FSections.Count() - 1);
    }
    lvSections->SetItemIndex(item);
    ShowSection();
    // The keyboard goes where the change shows: its row, or the section it changed.
    if (FTextMode) {
        mmo1->setFocus(Qt::OtherFocusReason);
    } else if (item >= 0 && item == place.Section && place.Line >= 0 &&
               !vlValues->Strings().Empty()) {
        const int row = std::min(place.Line + 1, vlValues->RowCount() - 1);
        vlValues->SetSelection(0, row, 1, row);
        RememberRow(row);
        vlValues->setFocus(Qt::OtherFocusReason);
    } else if (item >= 0) {
        lvSections->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmDazIrever::SyncSectionList() {
    bool same = FSections.Count() == FIniFile->SectionCount();
    for (int i = 0; same && i < FSections.Count(); ++i)
        same = FSections[i] == FIniFile->SectionName(i);
    if (same) return;
    FIniFile->GetSectionNames(FSections);
    SetSectionItems();
    FSectionsChanged = true;
    vlValues->setEnabled(FSections.Count() > 0 || vlValues->isEnabled());
}

void TfrmDazIrever::ClearUndo() {
    FFillStep = nullptr;
    if (!FUndoStack) return;
    {
        const QSignalBlocker blocker(FUndoStack);
        FUndoStack->clear();
    }
    UpdateUndoCommands();
}

void TfrmDazIrever::TrimUndo() {
    const std::size_t limit =
        static_cast<std::size_t>(IniOptions ? IniOptions->UndoMemoryLimit
                                            : TIniOptions::kDefaultUndoMemoryLimit)
        << 20;
    const int count = FUndoStack->count();
    const int index = FUndoStack->index();
    const auto stepAt = [this](int i) {
        return static_cast<const TDocumentStep*>(FUndoStack->command(i));
    };
    std::size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += stepAt(i)->Data().Bytes;
    // Within the limit (nearly always): nothing to copy.
    if (total <= limit) return;
    std::vector<std::shared_ptr<TStepData>> steps;
    steps.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        steps.push_back(stepAt(i)->Shared());
    // The oldest steps go; the last step made stays, whatever it keeps.
    int drop = 0;
    while (total > limit && drop < index - 1) {
        total -= steps[static_cast<std::size_t>(drop)]->Bytes;
        ++drop;
    }
    if (drop == 0) return;
    // QUndoStack drops no single command: it is filled again with the steps kept, which neither
    // redo nor undo anything while it is (FReplaying).
    const int clean = FUndoStack->cleanIndex();
    FReplaying = true;
    {
        const QSignalBlocker blocker(FUndoStack);
        FUndoStack->clear();
        for (int i = drop; i < count; ++i) {
            FUndoStack->push(new TDocumentStep(*this, steps[static_cast<std::size_t>(i)], false));
        }
        if (clean >= drop) {
            FUndoStack->setIndex(clean - drop);
            FUndoStack->setClean();
        } else {
            FUndoStack->resetClean();
        }
        FUndoStack->setIndex(index - drop);
    }
    FReplaying = false;
    FFillStep = nullptr;
    UpdateUndoCommands();
}

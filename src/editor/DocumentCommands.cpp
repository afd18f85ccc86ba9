// Document undo: the commands and the history that records and replays them.
#include "editor/DocumentCommands.h"

#include <QSignalBlocker>
#include <QUndoStack>
#include <vector>

#include "editor/DocumentSession.h"
#include "settings/Options.h"

// ---- Commands --------------------------------------------------------------------------------

TDocumentCommand::TDocumentCommand(TDocumentHistory& history, std::shared_ptr<TStepData> data)
    : FHistory(history), FData(std::move(data)) {
    setText(FData->Caption);
}

void TDocumentCommand::redo() {
    // A push calls redo, so this guard also covers the new command objects Trim pushes when it
    // refills the stack. FDone belongs to the command, not to the shared step data, so each new
    // object skips exactly one redo.
    if (!FDone) {
        FDone = true;
        return;
    }
    if (!FHistory.FReplaying) FHistory.Replay(*FData, false);
}

void TDocumentCommand::undo() {
    if (!FHistory.FReplaying) FHistory.Replay(*FData, true);
}

// QUndoStack tries a merge only when both commands return the same id other than -1. Ordinary
// entry steps therefore stay separate, while the step being filled and an edit marked by
// SetJoinsFill both answer 1. During Trim's refill nothing may merge, or the stack's indexes would
// no longer match the steps kept.
int TEntryCommand::id() const {
    if (FHistory.FReplaying) return -1;
    return (FJoinsFill || FHistory.FFillStep == this) ? 1 : -1;
}

bool TEntryCommand::mergeWith(const QUndoCommand* other) {
    if (FHistory.FFillStep != this) return false;
    const auto* later = static_cast<const TDocumentCommand*>(other);
    TStepData& data = Data();
    // The stack deletes the later command after a merge, so its journal can be moved out.
    // ItemBefore stays that of the first step, because one undo now goes back to before the row
    // was added.
    data.Journal.Append(std::move(later->Data().Journal));
    data.Caption = later->Data().Caption;
    data.ItemAfter = later->Data().ItemAfter;
    data.Bytes = data.Journal.Bytes();
    setText(data.Caption);
    return true;
}

// ---- Recording -------------------------------------------------------------------------------

TDocumentHistory::TDocumentHistory(TDocumentSession& session, QObject* parent)
    : QObject(parent), FSession(session), FStack(new QUndoStack(this)) {
    FStack->setObjectName("UndoStack");
    // The steps belong to the document they were made on.
    connect(&session, &TDocumentSession::documentReplaced, this, [this] { Clear(); });
    // The document as opened or saved: undoing back to here clears the mark again.
    connect(&session, &TDocumentSession::modifiedChanged, this, [this](bool modified) {
        // When a document is replaced, the session emits documentReplaced before this signal, so
        // it is the emptied stack that gets marked.
        if (!modified && !FReplaying) FStack->setClean();
    });
}

TDocumentCommand* TDocumentHistory::MakeCommand(TStepKind kind, std::shared_ptr<TStepData> data) {
    switch (kind) {
        case TStepKind::Sections:
            return new TSectionsCommand(*this, std::move(data));
        case TStepKind::Entry:
            return new TEntryCommand(*this, std::move(data));
        case TStepKind::NewEntry:
            return new TNewEntryCommand(*this, std::move(data));
        case TStepKind::RawText:
            break;
    }
    return new TRawTextCommand(*this, std::move(data));
}

void TDocumentHistory::Begin(TStepKind kind, const QString& caption, int row,
                             const std::string& section, int itemBefore) {
    // Only the outermost Begin sets up a step; inner calls just count, and each needs its End or
    // the step is never closed.
    if (FDepth++ > 0) return;
    FStep = std::make_shared<TStepData>();
    FStepKind = kind;
    FStep->Caption = caption;
    FStep->Row = row;
    if (kind == TStepKind::Entry || kind == TStepKind::NewEntry) FStep->Section = section;
    FStep->ItemBefore = itemBefore;
    TMemIniFile& document = FSession.Document();
    FStep->Document = &document;
    FStep->Generation = document.Generation();
    document.SetJournal(&FStep->Journal);
}

void TDocumentHistory::End(int itemAfter) {
    if (--FDepth > 0) return;
    // The document holds a pointer to this step's journal, so it is detached before the step can
    // be freed by the return below.
    if (FSession.HasDocument()) FSession.Document().SetJournal(nullptr);
    const std::shared_ptr<TStepData> step = std::move(FStep);
    if (!step || step->Journal.Empty()) return;
    step->ItemAfter = itemAfter;
    step->Bytes = step->Journal.Bytes();
    const bool entry = FStepKind == TStepKind::Entry || FStepKind == TStepKind::NewEntry;
    // Merging needs the same row and section, nothing undone, and the filling step on top of the
    // stack. After any other push the edit becomes a step of its own.
    const bool joinsFill = entry && FFillStep && FFillRow == step->Row &&
                           FFillStep->Data().Section == step->Section &&
                           FStack->index() == FStack->count() && FStack->count() > 0 &&
                           FStack->command(FStack->count() - 1) == FFillStep;
    TDocumentCommand* command = MakeCommand(FStepKind, step);
    if (joinsFill) static_cast<TEntryCommand*>(command)->SetJoinsFill();
    const int before = FStack->count();
    FStack->push(command);
    // The count alone proves nothing: with 5 steps and one undone, a push discards the undone step
    // and the count is 5 again. joinsFill rules that out by requiring index and count to be equal.
    // QUndoStack also refuses to merge into a step at the clean state, so an edit after a save
    // stands alone.
    const bool merged = joinsFill && FStack->count() == before;
    if (!merged) {
        FFillStep = FStepKind == TStepKind::NewEntry ? command : nullptr;
        FFillRow = step->Row;
    }
    FSession.SetModified(true);
    Trim();
}

// ---- Undo and redo ---------------------------------------------------------------------------

// Whether the steps were made on the document as it is now; a document read again (or replaced
// past Clear) drops them rather than applying them to another model.
bool TDocumentHistory::StepsApply() {
    if (!FSession.HasDocument()) return false;
    const TMemIniFile& document = FSession.Document();
    for (int i = 0; i < FStack->count(); ++i) {
        const TStepData& step = static_cast<const TDocumentCommand*>(FStack->command(i))->Data();
        if (step.Document != &document || step.Generation != document.Generation()) {
            // Clear deletes the command that step refers into, so the loop must end here.
            Clear();
            // The empty stack is no state that was saved.
            if (FSession.Modified()) FStack->resetClean();
            return false;
        }
    }
    return true;
}

bool TDocumentHistory::Undo() {
    if (!StepsApply() || !FStack->canUndo()) return false;
    FStack->undo();
    // If the document was saved after 3 steps, undoing one gives index 2 and modified; redoing it
    // gives index 3, the clean index, and unmodified.
    FSession.SetModified(!FStack->isClean());
    return true;
}

bool TDocumentHistory::Redo() {
    if (!StepsApply() || !FStack->canRedo()) return false;
    FStack->redo();
    FSession.SetModified(!FStack->isClean());
    return true;
}

void TDocumentHistory::Replay(TStepData& step, bool undo) {
    // An edit made after a replay must not join a step that may just have been undone.
    FFillStep = nullptr;
    TMemIniFile& document = FSession.Document();
    if (undo) {
        step.Journal.Undo(document);
    } else {
        step.Journal.Redo(document);
    }
    step.Bytes = step.Journal.Bytes();
    FSession.Touch();
    emit FSession.sectionsChanged();
    const TDocumentJournal::TPlace place =
        undo ? step.Journal.UndoPlace() : step.Journal.RedoPlace();
    emit FSession.entryChanged(place.Section, place.Line);
    emit stepReplayed({place.Section, place.Line, undo ? step.ItemBefore : step.ItemAfter});
}

void TDocumentHistory::Clear() {
    // FFillStep points at a command the stack owns, so it is reset before the stack deletes it.
    FFillStep = nullptr;
    {
        const QSignalBlocker blocker(FStack);
        FStack->clear();
    }
    emit changed();
}

void TDocumentHistory::Trim() {
    // The option counts in units of 2^20 bytes: 2 means 2097152.
    const std::size_t limit =
        static_cast<std::size_t>(IniOptions ? IniOptions->UndoMemoryLimit
                                            : TIniOptions::kDefaultUndoMemoryLimit)
        << 20;
    const int count = FStack->count();
    const int index = FStack->index();
    const auto stepAt = [this](int i) {
        return static_cast<const TDocumentCommand*>(FStack->command(i));
    };
    std::size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += stepAt(i)->Data().Bytes;
    // Within the limit (nearly always): nothing to copy.
    if (total <= limit) return;
    std::vector<const TDocumentCommand*> commands;
    commands.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        commands.push_back(stepAt(i));
    // The oldest steps go; the last step made stays, whatever it keeps.
    int drop = 0;
    // Say the limit is 100 and three done steps keep 60, 50 and 40: dropping the first leaves 90
    // and the loop stops. With a single step index - 1 is 0, so nothing is dropped however large
    // it is. Undone steps count towards the total but are not dropped.
    while (total > limit && drop < index - 1) {
        total -= commands[static_cast<std::size_t>(drop)]->Data().Bytes;
        ++drop;
    }
    if (drop == 0) return;
    // The shared pointers keep the journals alive when clear deletes the commands.
    std::vector<std::pair<TStepKind, std::shared_ptr<TStepData>>> kept;
    for (int i = drop; i < count; ++i) {
        const TDocumentCommand* command = commands[static_cast<std::size_t>(i)];
        kept.emplace_back(command->Kind(), command->Shared());
    }
    // QUndoStack drops no single command: it is filled again with the steps kept, which neither
    // redo nor undo anything while it is (FReplaying).
    const int clean = FStack->cleanIndex();
    FReplaying = true;
    {
        const QSignalBlocker blocker(FStack);
        FStack->clear();
        for (auto& [kind, data] : kept)
            FStack->push(MakeCommand(kind, data));
        // Indexes shift down by the steps dropped: clean 3 with 2 dropped becomes 1. If clean is
        // below drop, the saved state can no longer be reached by undo, and the mark that clear
        // put on index 0 has to be removed.
        if (clean >= drop) {
            FStack->setIndex(clean - drop);
            FStack->setClean();
        } else {
            FStack->resetClean();
        }
        FStack->setIndex(index - drop);
    }
    FReplaying = false;
    // The command it pointed to was deleted by the refill, so further edits of that row become
    // separate steps.
    FFillStep = nullptr;
    emit changed();
}

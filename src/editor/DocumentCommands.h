#pragma once
// Document undo: every change of the document made by the sections pane, the values grid, the
// raw text view, Replace or Compare is one command on a QUndoStack beside the session. A command
// keeps the journal of what the document changed (the engine's exact inverses, no copies of the
// document). The change is made, and recorded, before its command is pushed; undo and redo
// replay the journal and tell the window where the change is, so that it can show it. The
// document is modified exactly when the stack is not at the state last opened or saved.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUndoCommand>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ini/DocumentJournal.h"

class QUndoStack;
class TDocumentSession;
class TDocumentHistory;
class TMemIniFile;

// One step's record: the journal and what the window needs to show it again.
struct TStepData {
    TDocumentJournal Journal;
    QString Caption;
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

// Where a step undone or redone shows: the section and line the journal names (-1: none), and
// the section-list item selected before (undo) or after (redo) it.
struct TStepPlace {
    int Section = -1;
    int Line = -1;
    int Item = -1;
};
Q_DECLARE_METATYPE(TStepPlace)

// What a step changed, for its command's kind.
enum class TStepKind { Sections, Entry, NewEntry, RawText };

// The commands: one class per kind of change, all replaying their journal.
class TDocumentCommand : public QUndoCommand {
public:
    TDocumentCommand(TDocumentHistory& history, std::shared_ptr<TStepData> data);

    TStepData& Data() const { return *FData; }
    const std::shared_ptr<TStepData>& Shared() const { return FData; }
    virtual TStepKind Kind() const = 0;

    // The first redo comes with the push: the change is made already.
    void redo() override;
    void undo() override;

protected:
    TDocumentHistory& FHistory;

private:
    std::shared_ptr<TStepData> FData;
    bool FDone = false;
};

// Sections added, renamed, deleted or replaced (also by Compare's copy and Replace).
class TSectionsCommand final : public TDocumentCommand {
public:
    using TDocumentCommand::TDocumentCommand;
    TStepKind Kind() const override { return TStepKind::Sections; }
};

// One grid row edited or deleted.
class TEntryCommand : public TDocumentCommand {
public:
    using TDocumentCommand::TDocumentCommand;
    TStepKind Kind() const override { return TStepKind::Entry; }
    // A row being filled (an added row's key, then its value) is one step: the command that
    // added it takes the later edits of the same row while the cursor stays on it.
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    // This step goes onto the row being filled (pushed only to be merged there).
    void SetJoinsFill() { FJoinsFill = true; }

private:
    bool FJoinsFill = false;
};

// A row added to the grid; its later key and value edits join it.
class TNewEntryCommand final : public TEntryCommand {
public:
    using TEntryCommand::TEntryCommand;
    TStepKind Kind() const override { return TStepKind::NewEntry; }
};

// A section's raw text written back.
class TRawTextCommand final : public TDocumentCommand {
public:
    using TDocumentCommand::TDocumentCommand;
    TStepKind Kind() const override { return TStepKind::RawText; }
};

class TDocumentHistory final : public QObject {
    Q_OBJECT

public:
    // The steps of session's document: cleared when another document replaces it, marked
    // clean when it is saved.
    explicit TDocumentHistory(TDocumentSession& session, QObject* parent = nullptr);

    QUndoStack& Stack() const { return *FStack; }

    // Records the document changes made until the matching End as one step (none when nothing
    // changed). Steps do not nest: an inner Begin records into the outer step. section and row:
    // where an entry step's grid row is; itemBefore: the section-list item selected before.
    void Begin(TStepKind kind, const QString& caption, int row, const std::string& section,
               int itemBefore);
    // itemAfter: the section-list item selected after the step.
    void End(int itemAfter);
    // Undoes or redoes the last step; false when there was none (or the steps belonged to a
    // document read since, and were dropped).
    bool Undo();
    bool Redo();
    void Clear();
    // Whether row is an added row still being filled (its edits join the step that added it).
    bool Filling(int row) const { return FFillStep && FFillRow == row; }
    // The row being filled is done: later edits are steps of their own.
    void EndFill() { FFillStep = nullptr; }

signals:
    // A step was undone (undo) or redone: the window shows where.
    void stepReplayed(const TStepPlace& place);
    // The steps were cleared or trimmed without the stack's own signals.
    void changed();

private:
    friend class TDocumentCommand;
    friend class TEntryCommand;
    TDocumentCommand* MakeCommand(TStepKind kind, std::shared_ptr<TStepData> data);
    bool StepsApply();
    void Replay(TStepData& step, bool undo);
    // Drops the oldest steps while the steps keep more than the memory limit.
    void Trim();

    TDocumentSession& FSession;
    QUndoStack* FStack;
    std::shared_ptr<TStepData> FStep;
    TStepKind FStepKind = TStepKind::Sections;
    int FDepth = 0;
    bool FReplaying = false;
    // The command of the row being filled, and its row.
    const TDocumentCommand* FFillStep = nullptr;
    int FFillRow = -1;
};

#pragma once
// TDocumentJournal: the changes one edit made to a TMemIniFile, recorded by the document while
// the journal is attached (TMemIniFile::SetJournal), so that the edit can be undone and redone
// exactly. Each record holds only what the document does not hold in the current direction: a
// removed section or line, or the other text of a replaced line, with what keep-layout saving
// knows of them (a section's place in the text read, a line's number among the lines read).
// Undo and Redo swap that with the document, so a record never keeps two copies of anything.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ini/MemIniFile.h"
#include "ini/StringList.h"

class TDocumentJournal {
public:
    // Where a change shows in the document: section index (-1 none) and line index (-1 none).
    struct TPlace {
        int Section = -1;
        int Line = -1;
    };

    TDocumentJournal();
    ~TDocumentJournal();
    TDocumentJournal(TDocumentJournal&&) noexcept;
    TDocumentJournal& operator=(TDocumentJournal&&) noexcept;
    TDocumentJournal(const TDocumentJournal&) = delete;
    TDocumentJournal& operator=(const TDocumentJournal&) = delete;

    // Nothing was recorded: the edit changed nothing.
    bool Empty() const { return FRecords.empty(); }
    // Whether a section was added, removed or renamed (as opposed to lines changing within
    // sections).
    bool ChangesSections() const;

    // Puts the document back into the state before the recorded changes. The document must be
    // in the state right after them (as after the edit, or after Redo).
    void Undo(TMemIniFile& document);
    // Makes the recorded changes again; the document must be in the state before them.
    void Redo(TMemIniFile& document);

    // The first change, in the document before it: where an undo shows.
    TPlace UndoPlace() const;
    // The last change, in the document after it: where a redo shows (no section when the last
    // change removed one).
    TPlace RedoPlace() const;

    // Appends the records of a later journal (two edits made one step).
    void Append(TDocumentJournal&& later);

    // Bytes this journal keeps: records, texts and lists it holds.
    std::size_t Bytes() const;

private:
    friend class TMemIniFile;

    enum class TKind {
        Section,   // a section with its lines, present or held here
        Lines,     // a run of lines of one section, present or held here
        Text,      // one line replaced: Text holds the other version
        Name,      // a section renamed in place: Text holds the other name
        Prologue,  // the text before the first section rewritten: Origin.Text holds the other
    };
    struct TRecord {
        TKind Kind = TKind::Text;
        int Section = 0;
        int Line = 0;
        int Count = 0;
        // Whether the record holds the data now (Section, Lines), i.e. it is not in the document.
        bool Held = false;
        // Lines: whether the section had lost none of the lines read before the run was taken.
        bool KeptIdentity = false;
        TListText Text;  // a section's name, or a line's other text
        // A held section's lines; null when they were never read in from the text.
        std::unique_ptr<THashedStringList> SectionLines;
        TMemIniFile::TSectionOrigin Origin;  // a held section's place in the text read
        std::vector<TListText> Texts;        // held lines of a run
        std::vector<std::uint32_t> Numbers;  // of held lines that were read: their numbers
    };

    // Called by the document as it changes.
    void SectionAdded(int index);
    void SectionRemoved(int index, TListText name, std::unique_ptr<THashedStringList> lines,
                        TMemIniFile::TSectionOrigin origin);
    void LineAppended(int section, int line);
    void LineRemoved(int section, int line, TListText text, std::vector<std::uint32_t> numbers,
                     bool keptIdentity);
    void LineReplaced(int section, int line, TListText oldText);
    void SectionRenamed(int section, TListText oldName);
    void PrologueReplaced(std::uint32_t oldText);

    void Toggle(TMemIniFile& document, TRecord& record);

    std::vector<TRecord> FRecords;
};

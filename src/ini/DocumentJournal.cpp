/*
 * Keeps the edits of a document as a list of records and plays them backwards or forwards. Each
 * edit is noted with what its reversal needs, and Toggle reverses a record by moving or swapping
 * content between record and document, so the same record serves undo and then redo. Records find
 * their target by index, so Undo and Redo must alternate, and the document must be in the state
 * that the last edit or replay left.
 */
#include "ini/DocumentJournal.h"

#include <utility>

#include "ini/MemIniFile.h"

TDocumentJournal::TDocumentJournal() = default;
TDocumentJournal::~TDocumentJournal() = default;
TDocumentJournal::TDocumentJournal(TDocumentJournal&&) noexcept = default;
TDocumentJournal& TDocumentJournal::operator=(TDocumentJournal&&) noexcept = default;

bool TDocumentJournal::ChangesSections() const {
    for (const TRecord& record : FRecords) {
        if (record.Kind == TKind::Section || record.Kind == TKind::Name) return true;
    }
    return false;
}

void TDocumentJournal::SectionAdded(int index) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Section;
    record.Section = index;
}

void TDocumentJournal::SectionRemoved(int index, TListText name,
                                      std::unique_ptr<THashedStringList> lines,
                                      TMemIniFile::TSectionOrigin origin) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Section;
    record.Section = index;
    // Held says that the content lies in the record and not in the document; here the removed
    // section moves in, and Toggle later inserts it back.
    record.Held = true;
    record.Text = std::move(name);
    record.SectionLines = std::move(lines);
    record.Origin = std::move(origin);
}

// Appends to the end of a section follow each other while a section is written line by line:
// they make one run, so that a section of a million lines costs one record.
void TDocumentJournal::LineAppended(int section, int line) {
    if (!FRecords.empty()) {
        TRecord& last = FRecords.back();
        if (last.Kind == TKind::Lines && !last.Held && last.Section == section &&
            last.Line + last.Count == line) {
            ++last.Count;
            return;
        }
    }
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Lines;
    record.Section = section;
    record.Line = line;
    record.Count = 1;
}

void TDocumentJournal::LineRemoved(int section, int line, TListText text,
                                   std::vector<std::uint32_t> numbers, bool keptIdentity) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Lines;
    record.Section = section;
    record.Line = line;
    record.Count = 1;
    record.Held = true;
    record.KeptIdentity = keptIdentity;
    record.Texts.push_back(std::move(text));
    record.Numbers = std::move(numbers);
}

void TDocumentJournal::SectionRenamed(int section, TListText oldName) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Name;
    record.Section = section;
    // -1 means no line; UndoPlace and RedoPlace hand it on as it is.
    record.Line = -1;
    record.Text = std::move(oldName);
}

void TDocumentJournal::PrologueReplaced(std::uint32_t oldText) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Prologue;
    record.Section = 0;
    record.Line = -1;
    // The old prologue is kept as a number, not as text, so Bytes has nothing to add for it.
    record.Origin.Text = oldText;
}

void TDocumentJournal::LineReplaced(int section, int line, TListText oldText) {
    TRecord& record = FRecords.emplace_back();
    record.Kind = TKind::Text;
    record.Section = section;
    record.Line = line;
    record.Text = std::move(oldText);
}

void TDocumentJournal::Toggle(TMemIniFile& document, TRecord& record) {
    switch (record.Kind) {
        case TKind::Section:
            if (record.Held) {
                document.InsertSectionAt(record.Section, std::move(record.Text),
                                         std::move(record.SectionLines), std::move(record.Origin));
                record.Origin = TMemIniFile::TSectionOrigin();
            } else {
                document.TakeSection(record.Section, record.Text, record.SectionLines,
                                     record.Origin);
            }
            break;
        case TKind::Lines:
            if (record.Held) {
                document.InsertLines(record.Section, record.Line, record.Texts, record.Numbers,
                                     record.KeptIdentity);
                // Assigning a new vector gives up the old one's storage, which clear() would keep
                // and Bytes would go on counting.
                record.Texts = std::vector<TListText>();
            } else {
                document.TakeLines(record.Section, record.Line, record.Count, record.Texts,
                                   record.Numbers, record.KeptIdentity);
            }
            break;
        case TKind::Text:
            // A swap leaves the replaced text in the record and is its own reverse, so this kind
            // and the two below return before Held is flipped.
            document.SwapLine(record.Section, record.Line, record.Text);
            return;
        case TKind::Name:
            document.SwapSectionName(record.Section, record.Text);
            return;
        case TKind::Prologue:
            document.SwapPrologue(record.Origin.Text);
            return;
    }
    record.Held = !record.Held;
}

void TDocumentJournal::Undo(TMemIniFile& document) {
    // A record's indexes fit the document as it was right after that edit, so the later edits must
    // be reversed first: a line appended to a new section has to go before the section does.
    for (auto record = FRecords.rbegin(); record != FRecords.rend(); ++record)
        Toggle(document, *record);
}

void TDocumentJournal::Redo(TMemIniFile& document) {
    for (TRecord& record : FRecords)
        Toggle(document, record);
}

TDocumentJournal::TPlace TDocumentJournal::UndoPlace() const {
    if (FRecords.empty()) return {};
    const TRecord& first = FRecords.front();
    // Held is read as Undo leaves it: set when undoing took the section out of the document, which
    // leaves no section to point to.
    if (first.Kind == TKind::Section) return {first.Held ? -1 : first.Section, -1};
    return {first.Section, first.Line};
}

TDocumentJournal::TPlace TDocumentJournal::RedoPlace() const {
    if (FRecords.empty()) return {};
    const TRecord& last = FRecords.back();
    switch (last.Kind) {
        case TKind::Section:
            return {last.Held ? -1 : last.Section, -1};
        case TKind::Lines:
            return {last.Section, last.Held ? last.Line : last.Line + last.Count - 1};
        case TKind::Text:
        case TKind::Name:
        case TKind::Prologue:
            break;
    }
    return {last.Section, last.Line};
}

// The edits in later must have followed directly on these, as their indexes build on them;
// together they then undo as one.
void TDocumentJournal::Append(TDocumentJournal&& later) {
    FRecords.reserve(FRecords.size() + later.FRecords.size());
    for (TRecord& record : later.FRecords)
        FRecords.push_back(std::move(record));
    later.FRecords.clear();
}

std::size_t TDocumentJournal::Bytes() const {
    const auto textBytes = [](const TListText& text) {
        // Text that is not owned lies outside the record and adds nothing.
        return text.Owned() ? text.View().size() : std::size_t{0};
    };
    // The capacity counts unused slots too and covers the records' fixed fields, so the loop adds
    // only what they hold outside themselves.
    std::size_t bytes = sizeof(*this) + FRecords.capacity() * sizeof(TRecord);
    for (const TRecord& record : FRecords) {
        bytes += textBytes(record.Text);
        if (record.SectionLines)
            bytes += sizeof(THashedStringList) + record.SectionLines->MemoryBytes();
        bytes += record.Texts.capacity() * sizeof(TListText);
        bytes += record.Numbers.capacity() * sizeof(std::uint32_t);
        if (record.Origin.Kept) bytes += record.Origin.Kept->capacity() * sizeof(std::uint32_t);
        for (const TListText& text : record.Texts)
            bytes += textBytes(text);
    }
    return bytes;
}

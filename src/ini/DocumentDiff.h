#pragma once
// DiffDocuments: what differs between two documents, section by section and key by key, as the
// engine's lookups see them. Layout, comments and the order of sections or keys do not count;
// the order of a repeated key's lines does (the i-th line of a key in one document is compared
// with the i-th in the other). Names compare ignoring ASCII letter case; a name repeated in a
// document stands for the section the lookups find (its last). A line without "=" is an entry
// whose key is the whole line and whose value is empty. Texts are compared as bytes.

#include <string>
#include <vector>

class TMemIniFile;

enum class TDifferenceKind {
    ValueChanged,    // the key's line has another value in the second document
    KeyAdded,        // a line of the key only in the second document
    KeyRemoved,      // a line of the key only in the first document
    SectionAdded,    // a section only in the second document
    SectionRemoved,  // a section only in the first document
};

struct TDocumentDifference {
    TDifferenceKind Kind = TDifferenceKind::ValueChanged;
    std::string Section;   // as the first document names it, when it has the section
    std::string Key;       // empty for the section kinds
    std::string OldValue;  // ValueChanged, KeyRemoved
    std::string NewValue;  // ValueChanged, KeyAdded
};

// The differences from first to second: the sections of first in its order, then those only in
// second in its order; within a section the keys of first in their order, then those only in
// second. A section only in one document is given by its section record followed by a key
// record for each of its lines. Empty when the documents are equal.
std::vector<TDocumentDifference> DiffDocuments(const TMemIniFile& first, const TMemIniFile& second);

// Makes the differences of the chosen indexes (into differences, which DiffDocuments gave for
// document and other) as other has them: a value or a key only there is written, a key only
// here deleted, a section only there written whole, a section only here erased. With the layout
// kept only the lines concerned change.
void ApplyDifferences(TMemIniFile& document, const TMemIniFile& other,
                      const std::vector<TDocumentDifference>& differences,
                      const std::vector<int>& chosen);

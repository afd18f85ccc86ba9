#pragma once
// TSectionEdits: what a document keeps of a section that is used but not read in, its lines
// still only in the text read: the lines that writes replaced where they stand or added after
// the section's last line, beside the section's stretch of the text; and, once lookups in the
// section have cost more than building it, a key table over the text's lines and those edits.
// A lookup in such a section finds its line in the text without line records; a save writes the
// stretch with the edits worked in, and reading the section in applies them.
//
// The body given to each member is the section's lines as they stand in the text read (the same
// bytes every time: the document keeps them while the section has edits), and hashComments the
// document's rule for "#" lines.
//
// TSectionLines: a section's lines as a document holds them, in one word.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ini/KeyTable.h"
#include "ini/StringList.h"

class TSectionEdits {
public:
    // Where an added line stands, instead of a place in the body.
    static constexpr std::uint32_t kAdded = ~std::uint32_t{0};
    // Lookups in a body of up to this many bytes (edits counted at 16 bytes each) scan it: a key
    // table would cost as much to build.
    static constexpr std::size_t kScanBytes = 4096;
    // Bodies this long or longer are read in instead: places in them must fit in a slot.
    static constexpr std::size_t kMaxBody = std::size_t{1} << 31;

    // A line of the section as an edit made it.
    struct TLine {
        // The first byte (past blanks) of the line it replaces, from the body's start; kAdded.
        std::uint32_t Offset = kAdded;
        TListText Text;
    };

    // The line that lookups find for a key: an edit's (Edit), else one of the text (Text: its
    // first byte past blanks); neither when the section has no line of that key.
    struct TFound {
        int Edit = -1;
        const char* Text = nullptr;
        std::size_t Slot = TKeyTable::kNone;  // its slot, when the key table is made
        bool Found() const { return Edit >= 0 || Text != nullptr; }
    };

    // The last line of body whose name (blanks around it trimmed) is key, letter case ignored;
    // its first byte past blanks, null when none. No edits are looked at.
    static const char* ScanText(std::string_view body, bool hashComments, std::string_view key);
    // The name and value of the line of a text that begins at first (a line with "=").
    static void SplitTextLine(const char* first, const char* end, std::string_view& name,
                              std::string_view& value);

    // The line that lookups find for key, the edits worked in.
    TFound Find(std::string_view body, bool hashComments, std::string_view key);
    // The text lookups read for a line found: name + "=" + value for a line of the text.
    std::string_view ValueOf(std::string_view body, const TFound& found) const;
    // Whether the line found is name + "=" + value already.
    bool Holds(std::string_view body, const TFound& found, std::string_view name,
               std::string_view value) const;
    // Makes the line found text, keeping its name (letter case aside).
    void Replace(std::string_view body, const TFound& found, std::string_view text);
    // Adds text after the section's last line.
    void Add(std::string_view text);

    // Whether a line was replaced or added.
    bool Changed() const { return !FLines.empty(); }
    const std::vector<TLine>& Lines() const { return FLines; }
    // The lines, for moving their texts out as the section is read in (the edits go then).
    std::vector<TLine>& Lines() { return FLines; }
    // The edits that replace lines of the body (indexes into Lines), in the order of those lines.
    std::vector<std::uint32_t> ReplacedInOrder() const;
    // Once the key table is made: the places (from the body's start) of the lines of the body
    // that may not stand in it as the editor's format writes them, in order; every other line
    // has a name and stands so (StandsAsKept("\r\n")). Null when not told (the table is not made,
    // or such lines are more than a quarter of all).
    const std::vector<std::uint32_t>* OddLines() const { return FOddKnown ? &FOdd : nullptr; }

private:
    // The key of entry (a place in the body, or FBase + an edit's index).
    bool KeyOf(std::uint32_t entry, std::string_view& key) const;
    void Build(std::string_view body, bool hashComments);
    // Files edit in the key table.
    void Note(std::uint32_t edit);

    std::vector<TLine> FLines;
    TKeyTable FKeys;                  // not made until lookups have scanned enough
    const char* FBody = nullptr;      // the body the table files places of
    std::uint32_t FBase = 0;          // the body's size: edits are filed past it
    std::uint32_t FScans = 0;         // lookups answered by scanning the body
    std::vector<std::uint32_t> FOdd;  // see OddLines
    bool FOddKnown = false;
};

// A section's lines as a document holds them, in one word: nothing while they are only in the
// text read; the section's list once read in; or, still not read in, its edits.
class TSectionLines {
public:
    TSectionLines() = default;
    explicit TSectionLines(std::unique_ptr<THashedStringList> list);
    ~TSectionLines() { Reset(); }
    TSectionLines(TSectionLines&& other) noexcept : FWord(other.FWord) { other.FWord = 0; }
    TSectionLines& operator=(TSectionLines&& other) noexcept;
    TSectionLines(const TSectionLines&) = delete;
    TSectionLines& operator=(const TSectionLines&) = delete;

    THashedStringList* List() const {
        return (FWord & kEditsBit) ? nullptr : reinterpret_cast<THashedStringList*>(FWord);
    }
    TSectionEdits* Edits() const {
        return (FWord & kEditsBit) ? reinterpret_cast<TSectionEdits*>(FWord & ~kEditsBit) : nullptr;
    }
    std::unique_ptr<THashedStringList> TakeList();
    void SetList(std::unique_ptr<THashedStringList> list);
    // The edits, made when there are none (the section must not be read in).
    TSectionEdits& MakeEdits();
    void Reset();

private:
    static constexpr std::uintptr_t kEditsBit = 1;
    std::uintptr_t FWord = 0;  // a list's address, or an edits' address with kEditsBit
};

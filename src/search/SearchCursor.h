#pragma once
// TSearchCursor: where the search stands in a document, and the walk to the next match. The walk
// goes through the sections in the order of a list of their names, each first by its name, then
// entry by entry, each entry by its key and then by its value. The main window keeps one cursor,
// selects what it finds and reports it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ini/StringList.h"
#include "search/SearchFlags.h"

class TCustomIniFile;

class TSearchCursor {
public:
    // A new search: at the top of the document, nothing found, no found text.
    void Start();
    // Back to the top with nothing found; the found text stays.
    void Reset();
    // Find Next's move behind the current match, before the walk: the next entry of the same
    // section, the first entry after a section's name, the next section, or the top after the
    // last one. sectionCount: how many sections the list of names holds now.
    void Advance(const TSearchFlags& flags, int sectionCount);
    // One walk from the cursor to the next match among the sections named in sections (read
    // from document). Returns the trace message of the match, or nothing when the walk found
    // nothing. version is the document's change count: while it stays, a section's lines are
    // read once for any number of steps.
    std::optional<std::string> SearchNext(const TSearchFlags& flags, const TCustomIniFile& document,
                                          std::uint64_t version, const TStringList& sections);
    // Tests text and keeps the result as whether the cursor stands on an entry.
    bool MatchEntry(const TSearchFlags& flags, std::string_view text);

    // The lines of the section named name, when the last walk read them from the same version
    // of the document; null otherwise.
    const TStringList* LinesRead(std::string_view name, std::uint64_t version) const;

    int Section() const { return FSearchSection; }
    int Key() const { return FSearchKey; }
    // The grid row of the entry at the cursor (row 0 is the title row).
    int Row() const { return FSearchKey + 1; }
    int KeyCount() const { return FSearchKeyCount; }
    bool FoundSection() const { return FFoundSection; }
    bool FoundEntry() const { return FFoundEntry; }
    // On an entry: whether its key matched (else its value did).
    bool FoundKey() const { return FFoundKey; }
    bool Found() const { return FFoundSection || FFoundEntry; }
    // The match: the section name, the key followed by "=", or the value.
    const std::string& FoundText() const { return FFoundText; }

private:
    const TStringList& SectionLines(const TCustomIniFile& document, std::uint64_t version,
                                    std::string_view name);
    void NextSectionOrWrap(int sectionCount);

    int FSearchSection = 0;
    int FSearchKey = 0;
    // How many lines the section held when the entry at the cursor was found.
    int FSearchKeyCount = 0;
    bool FFoundSection = false;
    bool FFoundEntry = false;
    bool FFoundKey = false;
    std::string FFoundText;

    // The lines of one section, kept while the document is unchanged, so that stepping through a
    // large section does not copy it at every step.
    TStringList FLines;
    std::string FLinesName;
    std::uint64_t FLinesVersion = ~std::uint64_t{0};
};

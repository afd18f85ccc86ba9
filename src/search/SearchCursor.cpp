/*
 * Keeps a place in a document as a section index, a key index and two found flags, and moves it
 * from match to match. Advance steps past the current match, and SearchNext then walks from that
 * place and leaves the cursor on the match it returns. The flags also tell SearchNext how far the
 * current section is done, so they must survive between the two calls. Section lines come through
 * a one-section cache.
 */
#include "search/SearchCursor.h"

#include "ini/CustomIniFile.h"

void TSearchCursor::Start() {
    FFoundText.clear();
    Reset();
}

void TSearchCursor::Reset() {
    FSearchSection = 0;
    FSearchKey = 0;
    FFoundSection = false;
    FFoundEntry = false;
}

void TSearchCursor::NextSectionOrWrap(int sectionCount) {
    // With 3 sections, index 1 moves on to 2, while index 2 fails 2 < 2 and goes back to 0.
    if (FSearchSection < sectionCount - 1) {
        FFoundSection = false;
        FFoundEntry = false;
        FSearchKey = 0;
        ++FSearchSection;
    } else {
        Reset();
    }
}

void TSearchCursor::Advance(const TSearchFlags& flags, int sectionCount) {
    if (FFoundEntry) {
        // The entry flag stays set here, which keeps SearchNext from testing the section's name
        // again in the middle of its entries.
        if (FSearchKey < FSearchKeyCount - 1) {
            ++FSearchKey;
        } else {
            NextSectionOrWrap(sectionCount);
        }
    } else if (FFoundSection) {
        if (flags.InKey || flags.InValue) {
            FSearchKey = 0;
        } else {
            NextSectionOrWrap(sectionCount);
        }
    } else {
        Reset();
    }
}

bool TSearchCursor::MatchEntry(const TSearchFlags& flags, std::string_view text) {
    FFoundEntry = MatchText(flags, text);
    return FFoundEntry;
}

const TStringList& TSearchCursor::SectionLines(const TCustomIniFile& document,
                                               std::uint64_t version, std::string_view name) {
    // Both parts of the cache key must agree: a new version or another section name replaces the
    // single set of lines held.
    if (FLinesVersion != version || FLinesName != name) {
        document.GetSectionLines(name, FLines);
        FLinesVersion = version;
        FLinesName = name;
    }
    return FLines;
}

const TStringList* TSearchCursor::LinesRead(std::string_view name, std::uint64_t version) const {
    return FLinesVersion == version && FLinesName == name ? &FLines : nullptr;
}

std::optional<std::string> TSearchCursor::SearchNext(const TSearchFlags& flags,
                                                     const TCustomIniFile& document,
                                                     std::uint64_t version,
                                                     const TStringList& sections) {
    // The list can be shorter than when the cursor was placed. With the flags cleared, the next
    // Advance goes back to the top.
    if (FSearchSection > sections.Count() - 1) {
        FFoundSection = false;
        FFoundEntry = false;
        return std::nullopt;
    }
    for (int i = FSearchSection; i < sections.Count(); ++i) {
        const std::string_view sectionName = sections[i];
        if (flags.InSection && !FFoundSection && !FFoundEntry && MatchText(flags, sectionName)) {
            FSearchSection = i;
            FFoundSection = true;
            FFoundText = sectionName;
            return FFoundText + ":";
        }
        if (flags.InKey || flags.InValue) {
            const TStringList& lines = SectionLines(document, version, sectionName);
            for (int j = FSearchKey; j < lines.Count(); ++j) {
                // A flag still set from the previous match would make the value test below skip
                // this entry when InKey is off.
                FFoundEntry = false;
                const std::string_view key = lines.NameOf(j);
                FFoundKey = flags.InKey && MatchEntry(flags, key);
                if (FFoundKey) FFoundText = std::string(key) + "=";
                if (flags.InValue && !FFoundEntry) {
                    const std::string_view value = lines.ValueOf(key);
                    if (MatchEntry(flags, value)) FFoundText = value;
                }
                if (FFoundEntry) {
                    FSearchSection = i;
                    FSearchKey = j;
                    // Advance gets no lines, so it relies on this count to recognize the last
                    // entry.
                    FSearchKeyCount = lines.Count();
                    return std::string(sectionName) + ":" + FFoundText;
                }
            }
        }
        // From the next section on, the name is tested again and the entries start at 0.
        FFoundSection = false;
        FFoundEntry = false;
        FSearchKey = 0;
    }
    return std::nullopt;
}

/*
 * Compares two documents into a flat list of differences and carries chosen ones over into a
 * document. DiffDocuments pairs the sections by folded name and gives each pair to DiffSection,
 * which groups the lines by key and compares them by position; AddWholeSection spells out a
 * section that only one side has. ApplyDifferences takes indexes into that list and edits by
 * section and key name, so earlier edits do not shift the targets of later ones.
 */
#include "ini/DocumentDiff.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/TextRules.h"
#include "ini/MemIniFile.h"

namespace {

// Both members are views into the line that EntryOf was given, so the list that holds the line
// must outlive the entry and stay unchanged.
struct TEntry {
    std::string_view Key;
    std::string_view Value;
};

// A section's lines grouped by key (folded), keys in the order of their first line.
struct TKeyedLines {
    std::vector<std::string> Order;  // folded keys
    std::unordered_map<std::string, std::vector<TEntry>> Lines;
};

TEntry EntryOf(std::string_view line) {
    // "abc" and "abc=" both come out as key "abc" with an empty value, so DiffSection sees no
    // difference between them.
    if (!HasNameValueSeparator(line)) return {line, {}};
    return {NameOfLine(line), ValueOfLine(line)};
}

TKeyedLines GroupByKey(const TStringList& lines) {
    TKeyedLines keyed;
    for (int i = 0; i < lines.Count(); ++i) {
        const TEntry entry = EntryOf(lines[i]);
        std::string folded = UpperCase(entry.Key);
        // The map copies folded, which leaves it intact for the move into Order. Only a key's
        // first line adds to Order: A=1, b=2, a=3 give the order A, B, with two entries under A.
        auto [it, added] = keyed.Lines.try_emplace(folded);
        if (added) keyed.Order.push_back(std::move(folded));
        it->second.push_back(entry);
    }
    return keyed;
}

// The distinct section names of doc, folded, in the order of their first header; the stored
// name that goes with each is its first.
std::vector<std::pair<std::string, std::string>> SectionNames(const TMemIniFile& doc) {
    std::vector<std::pair<std::string, std::string>> names;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < doc.SectionCount(); ++i) {
        const std::string_view name = doc.SectionName(i);
        std::string folded = UpperCase(name);
        // insert copies the folded name, so it can still be moved into the pair. For [Main]
        // followed by [MAIN] only the pair "MAIN", "Main" is kept.
        if (seen.insert(folded).second) names.emplace_back(std::move(folded), std::string(name));
    }
    return names;
}

void AddWholeSection(std::vector<TDocumentDifference>& out, const TMemIniFile& doc,
                     const std::string& section, bool added) {
    out.push_back({added ? TDifferenceKind::SectionAdded : TDifferenceKind::SectionRemoved,
                   section,
                   {},
                   {},
                   {}});
    TStringList lines;
    doc.GetSectionLines(section, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const TEntry entry = EntryOf(lines[i]);
        TDocumentDifference d{added ? TDifferenceKind::KeyAdded : TDifferenceKind::KeyRemoved,
                              section,
                              std::string(entry.Key),
                              {},
                              {}};
        (added ? d.NewValue : d.OldValue) = entry.Value;
        out.push_back(std::move(d));
    }
}

void DiffSection(std::vector<TDocumentDifference>& out, const std::string& section,
                 const TStringList& firstLines, const TStringList& secondLines) {
    // Both groups view the two lists, which DiffDocuments keeps alive during this call; the
    // records copy the text into strings of their own and so outlive them.
    const TKeyedLines a = GroupByKey(firstLines);
    const TKeyedLines b = GroupByKey(secondLines);
    // linesOf returns a reference, so a key that one side lacks needs an empty list that lives on
    // after the lambda returns.
    static const std::vector<TEntry> kNone;
    const auto linesOf = [](const TKeyedLines& keyed,
                            const std::string& folded) -> const std::vector<TEntry>& {
        const auto it = keyed.Lines.find(folded);
        return it == keyed.Lines.end() ? kNone : it->second;
    };
    const auto compare = [&](const std::vector<TEntry>& x, const std::vector<TEntry>& y) {
        // Values 1, 2, 3 against 1, 5 give ValueChanged from 2 to 5, then KeyRemoved for 3; the
        // equal first pair gives no record.
        for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
            if (i >= y.size()) {
                out.push_back({TDifferenceKind::KeyRemoved,
                               section,
                               std::string(x[i].Key),
                               std::string(x[i].Value),
                               {}});
            } else if (i >= x.size()) {
                out.push_back({TDifferenceKind::KeyAdded,
                               section,
                               std::string(y[i].Key),
                               {},
                               std::string(y[i].Value)});
            } else if (x[i].Value != y[i].Value) {
                out.push_back({TDifferenceKind::ValueChanged, section, std::string(x[i].Key),
                               std::string(x[i].Value), std::string(y[i].Value)});
            }
        }
    };
    for (const std::string& folded : a.Order)
        compare(linesOf(a, folded), linesOf(b, folded));
    // Keys that both sides have were compared in the loop above, so only those missing from a are
    // left, and each of their lines becomes KeyAdded.
    for (const std::string& folded : b.Order) {
        if (!a.Lines.contains(folded)) compare(kNone, linesOf(b, folded));
    }
}

}  // namespace

std::vector<TDocumentDifference> DiffDocuments(const TMemIniFile& first,
                                               const TMemIniFile& second) {
    std::vector<TDocumentDifference> out;
    const auto firstNames = SectionNames(first);
    const auto secondNames = SectionNames(second);
    std::unordered_set<std::string> inFirst;
    for (const auto& [folded, name] : firstNames) {
        inFirst.insert(folded);
        if (second.SectionIndex(name) < 0) {
            AddWholeSection(out, first, name, false);
            continue;
        }
        TStringList a;
        TStringList b;
        first.GetSectionLines(name, a);
        second.GetSectionLines(name, b);
        DiffSection(out, name, a, b);
    }
    for (const auto& [folded, name] : secondNames) {
        if (!inFirst.contains(folded)) AddWholeSection(out, second, name, true);
    }
    return out;
}

void ApplyDifferences(TMemIniFile& document, const TMemIniFile& other,
                      const std::vector<TDocumentDifference>& differences,
                      const std::vector<int>& chosen) {
    for (const int index : chosen) {
        // at throws std::out_of_range for an index outside the list, a negative one included,
        // since the cast makes it huge. Differences applied earlier in the loop stay applied.
        const TDocumentDifference& d = differences.at(static_cast<std::size_t>(index));
        switch (d.Kind) {
            case TDifferenceKind::ValueChanged:
            case TDifferenceKind::KeyAdded:
                document.WriteString(d.Section, d.Key, d.NewValue);
                break;
            case TDifferenceKind::KeyRemoved:
                document.DeleteKey(d.Section, d.Key);
                break;
            case TDifferenceKind::SectionAdded: {
                TStringList lines;
                other.GetSectionLines(d.Section, lines);
                // A section without lines in other would leave the loop below nothing to write, so
                // the section itself is created first.
                document.EnsureSection(d.Section);
                for (int i = 0; i < lines.Count(); ++i) {
                    const std::string_view name = lines.NameOf(i);
                    document.WriteString(d.Section, name, lines.ValueOf(name));
                }
                break;
            }
            case TDifferenceKind::SectionRemoved:
                document.EraseSection(d.Section);
                break;
        }
    }
}

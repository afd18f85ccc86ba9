#include "search/Replace.h"

#include <algorithm>
#include <unordered_map>

#include "base/CodePage.h"
#include "base/TextRules.h"
#include "ini/MemIniFile.h"
#include "search/SearchFlags.h"
#include "search/TextPattern.h"

namespace {

// A document word in a message: UTF-8, its line breaks written as \r and \n.
std::string Shown(std::string_view bytes, TTextCharset charset) {
    std::string text;
    if (charset == TTextCharset::Windows1252) {
        Windows1252ToUtf8(bytes, text);
    } else {
        text.assign(bytes);
    }
    std::string escaped;
    for (const char c : text) {
        if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

// "section [S]", "key 'k' in section [S]", "value 'k' in section [S]" (words as before).
std::string Where(TWordRole role, std::string_view section, std::string_view key,
                  TTextCharset charset) {
    if (role == TWordRole::Section) return "section [" + Shown(section, charset) + "]";
    return std::string(WordRoleName(role)) + " '" + Shown(key, charset) + "' in section [" +
           Shown(section, charset) + "]";
}

class TPlanner {
public:
    TPlanner(const TMemIniFile& doc, const TSearchFlags& flags, const TTextPattern& pattern,
             TTextCharset charset)
        : FDoc(doc), FFlags(flags), FPattern(pattern), FCharset(charset) {}

    void SectionName(int section) {
        const std::string_view name = FDoc.SectionName(section);
        const int count = ReplaceIn(TWordRole::Section, section, -1, name, {}, name, FWord);
        if (count == 0) return;
        Add({section, -1, TWordRole::Section, count}, name, {});
        FRenamed = true;
    }

    // The entries first..last-1 of the lines that the name of section finds.
    // index: the section that name finds, when the caller knows it (-1: look it up).
    void Entries(int section, int first, int last, int index = -1) {
        if (!FFlags.InKey && !FFlags.InValue) return;
        const std::string_view name = FDoc.SectionName(section);
        if (index < 0) index = FDoc.SectionIndex(name);
        FDoc.GetSectionLines(name, FLines);
        if (last < 0 || last > FLines.Count()) last = FLines.Count();
        bool keyChanged = false;
        for (int j = first; j < last && !Refused(); ++j) {
            std::string_view key;
            std::string_view value;
            if (!SplitNameValue(FLines[j], key, value)) continue;
            if (FFlags.InKey) {
                if (const int count = ReplaceIn(TWordRole::Key, index, j, name, key, key, FWord);
                    count > 0) {
                    Add({index, j, TWordRole::Key, count}, name, key);
                    keyChanged = true;
                }
            }
            if (FFlags.InValue) {
                if (const int count =
                        ReplaceIn(TWordRole::Value, index, j, name, key, value, FWord);
                    count > 0) {
                    Add({index, j, TWordRole::Value, count}, name, key);
                }
            }
        }
        if (keyChanged && FPlan.Refusal.empty()) CheckKeys(index);
    }

    // Whether a result was refused: the rest of the document need not be looked at.
    bool Refused() const { return !FPlan.Refusal.empty(); }

    TReplacePlan Finish() {
        if (FRenamed) CheckSections();
        return std::move(FPlan);
    }

private:
    // The pattern's replacement in text, the word of role at (section, line) named by
    // sectionName and key; a text too long for a regular expression refuses the plan.
    int ReplaceIn(TWordRole role, int section, int line, std::string_view sectionName,
                  std::string_view key, std::string_view text, std::string& out) {
        if (!FPattern.Fits(text)) {
            Refuse(section, line,
                   "Cannot replace in " + Where(role, sectionName, key, FCharset) + ": " +
                       TTextPattern::TooLong(text));
            return 0;
        }
        return FPattern.ReplaceIn(text, out);
    }

    // Refuses the plan for the change at (section, line), unless an earlier one is refused.
    void Refuse(int section, int line, std::string message) {
        if (Refused()) return;
        FPlan.Refusal = std::move(message);
        FRefusedSection = section;
        FRefusedLine = line;
    }

    // Adds change with FWord as its new word; section and key: the names of the change's place,
    // before it.
    void Add(TWordChange change, std::string_view section, std::string_view key) {
        change.NewAt = FPlan.Words.size();
        change.NewSize = FWord.size();
        FPlan.Words.append(FWord);
        if (FPlan.Refusal.empty()) {
            if (const TWordRefusal refusal = CheckStoredWord(change.Role, FWord);
                refusal != TWordRefusal::None) {
                Refuse(change.Section, change.Line,
                       "Cannot replace in " + Where(change.Role, section, key, FCharset) + ": '" +
                           Shown(FWord, FCharset) + "' cannot be stored (" +
                           std::string(RefusalReason(refusal)) + ")");
            }
        }
        const bool sameEntry = !FPlan.Changes.empty() &&
                               FPlan.Changes.back().Section == change.Section &&
                               FPlan.Changes.back().Line == change.Line &&
                               FPlan.Changes.back().Role != TWordRole::Section;
        if (!sameEntry) ++FPlan.Entries;
        FPlan.Occurrences += change.Occurrences;
        FPlan.Changes.push_back(std::move(change));
    }

    // A renamed key must not meet another key of its section: lookups would find one of them
    // only. Keys that were alike before (a repeated key) may stay alike.
    void CheckKeys(int section) {
        std::unordered_map<int, std::string> renamed;  // line -> new key
        for (auto it = FPlan.Changes.rbegin();
             it != FPlan.Changes.rend() && it->Section == section && it->Line >= 0; ++it) {
            if (it->Role == TWordRole::Key) renamed[it->Line] = FPlan.New(*it);
        }
        std::unordered_map<std::string, std::pair<std::string, int>> keys;  // final -> old, line
        for (int j = 0; j < FLines.Count(); ++j) {
            if (!HasNameValueSeparator(FLines[j])) continue;
            const std::string_view old = NameOfLine(FLines[j]);
            const auto change = renamed.find(j);
            const std::string final = change == renamed.end() ? std::string(old) : change->second;
            const auto [at, added] = keys.emplace(UpperCase(final), std::pair{UpperCase(old), j});
            if (added || at->second.first == UpperCase(old)) continue;
            // The renamed one of the two is named.
            const int line = change != renamed.end() ? j : at->second.second;
            Refuse(section, line,
                   "Cannot replace in " +
                       Where(TWordRole::Key, FDoc.SectionName(section), NameOfLine(FLines[line]),
                             FCharset) +
                       ": '" + Shown(renamed[line], FCharset) +
                       "' is a key of that section already");
            return;
        }
    }

    // A renamed section must not meet another section: lookups would find one of them only.
    void CheckSections() {
        std::unordered_map<int, const TWordChange*> renamed;
        for (const TWordChange& change : FPlan.Changes) {
            if (change.Role == TWordRole::Section) renamed[change.Section] = &change;
        }
        std::unordered_map<std::string, std::pair<std::string, int>> names;
        const TWordChange* first = nullptr;  // the first renamed section that meets another
        for (int i = 0; i < FDoc.SectionCount(); ++i) {
            const std::string_view old = FDoc.SectionName(i);
            const auto change = renamed.find(i);
            const std::string final = change == renamed.end()
                                          ? std::string(old)
                                          : std::string(FPlan.New(*change->second));
            const auto [at, added] = names.emplace(UpperCase(final), std::pair{UpperCase(old), i});
            if (added || at->second.first == UpperCase(old)) continue;
            const TWordChange* c =
                change != renamed.end() ? change->second : renamed.at(at->second.second);
            if (!first || c->Section < first->Section) first = c;
        }
        if (!first) return;
        // A renamed section comes before its entries: it may be the first refused.
        if (Refused() && std::pair{FRefusedSection, FRefusedLine} < std::pair{first->Section, -1})
            return;
        FPlan.Refusal.clear();
        Refuse(first->Section, -1,
               "Cannot replace in " +
                   Where(TWordRole::Section, FDoc.SectionName(first->Section), {}, FCharset) +
                   ": the document has a section [" + Shown(FPlan.New(*first), FCharset) +
                   "] already");
    }

    const TMemIniFile& FDoc;
    const TSearchFlags& FFlags;
    const TTextPattern& FPattern;
    TTextCharset FCharset;
    TStringList FLines;
    // The new word of the change being planned; its room is kept from word to word.
    std::string FWord;
    TReplacePlan FPlan;
    bool FRenamed = false;
    // Where the refused change stands.
    int FRefusedSection = 0;
    int FRefusedLine = 0;
};

}  // namespace

TReplacePlan PlanReplaceAll(const TMemIniFile& doc, const TSearchFlags& flags,
                            const TTextPattern& pattern) {
    return PlanReplaceFrom(doc, flags, pattern, 0, -1);
}

TReplacePlan PlanReplaceFrom(const TMemIniFile& doc, const TSearchFlags& flags,
                             const TTextPattern& pattern, int section, int line) {
    TPlanner planner(doc, flags, pattern, pattern.Charset());
    // The lines that the first section's name finds: planned from line on, and not again.
    int firstLines = -1;
    for (int i = std::max(section, 0); i < doc.SectionCount(); ++i) {
        const bool first = i == section;
        // Once a result is refused only the names still matter: a renamed section meeting
        // another may come before it.
        if (flags.InSection) {
            if (!first || line < 0) planner.SectionName(i);
        } else if (planner.Refused()) {
            break;
        }
        if (planner.Refused()) continue;
        // An earlier section of a repeated name shows the lines of the last one.
        const int index = doc.SectionIndex(doc.SectionName(i));
        if (first) {
            firstLines = index;
            planner.Entries(i, std::max(line, 0), -1, index);
        } else if (index == i && index != firstLines) {
            planner.Entries(i, 0, -1, i);
        }
    }
    return planner.Finish();
}

TReplacePlan PlanReplaceAt(const TMemIniFile& doc, const TSearchFlags& flags,
                           const TTextPattern& pattern, int section, int line) {
    TPlanner planner(doc, flags, pattern, pattern.Charset());
    if (section >= 0 && section < doc.SectionCount()) {
        if (line < 0) {
            if (flags.InSection) planner.SectionName(section);
        } else {
            planner.Entries(section, line, line + 1);
        }
    }
    return planner.Finish();
}

void ApplyReplace(TMemIniFile& doc, const TReplacePlan& plan) {
    if (!plan.Refusal.empty()) return;
    const std::vector<TWordChange>& changes = plan.Changes;
    std::string text;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TWordChange& change = changes[i];
        if (change.Line < 0) continue;
        // A key change is followed by its entry's value change, if any: the line is written
        // once.
        const TWordChange* key = change.Role == TWordRole::Key ? &change : nullptr;
        const TWordChange* value = key ? nullptr : &change;
        if (key && i + 1 < changes.size() && changes[i + 1].Section == change.Section &&
            changes[i + 1].Line == change.Line) {
            value = &changes[++i];
        }
        const std::string_view line = doc.LineAt(change.Section, change.Line);
        text.assign(key ? plan.New(*key) : NameOfLine(line));
        text.push_back('=');
        text.append(value ? plan.New(*value) : ValueOfLine(line));
        doc.ReplaceLineAt(change.Section, change.Line, text);
    }
    // Names last: the lines were found by the sections' indexes, which a rename keeps.
    for (const TWordChange& change : changes) {
        if (change.Role == TWordRole::Section)
            doc.RenameSectionAt(change.Section, plan.New(change));
    }
}

void DescribeChanges(const TMemIniFile& doc, const TReplacePlan& plan,
                     const std::function<void(const std::string&)>& line) {
    TStringList lines;
    int read = -1;  // the section whose lines are in lines
    for (const TWordChange& change : plan.Changes) {
        const std::string section(doc.SectionName(change.Section));
        if (change.Role == TWordRole::Section) {
            line("[" + section + "]: " + section + " -> " + std::string(plan.New(change)));
            continue;
        }
        if (read != change.Section) {
            doc.GetSectionLines(section, lines);
            read = change.Section;
        }
        const std::string_view text = lines[change.Line];
        const std::string key(NameOfLine(text));
        const std::string_view old = change.Role == TWordRole::Key ? key : ValueOfLine(text);
        line("[" + section + "] " + key + ": " + std::string(old) + " -> " +
             std::string(plan.New(change)));
    }
}

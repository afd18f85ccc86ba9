#pragma once
// Replace: every occurrence of the search in a document's section names, keys and values,
// replaced through the engine's in-place operations (a section renamed where it stands, a line
// replaced where it stands), so that an attached journal records each change. The window's Replace
// and Replace All and the command line's replace command all go through here.
//
// A section's entries are its lines that hold "=", each with its own key and value; a line
// without "=" has no key to replace. When two sections share a name, the lines of the last one
// are the ones searched (lookups find it), as the window shows them. Nothing is changed when a
// result would not store as itself (WordRules), when a renamed key would meet another key of
// its section, or when a renamed section would meet another section: the plan then holds a
// refusal naming the first such entry.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ini/WordRules.h"

class TMemIniFile;
class TTextPattern;
struct TSearchFlags;

// One word that a replacement changes; the word it replaces is the document's until the plan
// is applied (a plan over every value of a large file holds the new words only).
struct TWordChange {
    int Section = 0;  // the section's index in the document
    int Line = -1;    // the line's index in the section; -1 for the section's name
    TWordRole Role = TWordRole::Value;
    int Occurrences = 0;
    // The new word: NewSize bytes of the plan's Words from NewAt.
    std::size_t NewAt = 0;
    std::size_t NewSize = 0;
};

struct TReplacePlan {
    std::vector<TWordChange> Changes;  // in document order
    // The new words of the changes one after another: one buffer, not a string each, so a plan
    // over millions of values costs no allocation per change.
    std::string Words;
    int Occurrences = 0;
    int Entries = 0;  // section names and entries changed
    // Why nothing may be changed (UTF-8 text); empty when the plan can be applied.
    std::string Refusal;

    // The new word of change, one of Changes.
    std::string_view New(const TWordChange& change) const {
        return std::string_view(Words).substr(change.NewAt, change.NewSize);
    }
};

// The replacement of every occurrence in the places flags names (InSection, InKey, InValue).
TReplacePlan PlanReplaceAll(const TMemIniFile& doc, const TSearchFlags& flags,
                            const TTextPattern& pattern);
// The replacement of every occurrence from one match of the search walk on to the document's
// end, in the walk's order: the name of the section at index section (line -1) or entry line of
// the lines its name finds, and everything behind it (Replace's "All").
TReplacePlan PlanReplaceFrom(const TMemIniFile& doc, const TSearchFlags& flags,
                             const TTextPattern& pattern, int section, int line);
// The replacement of one match of the search walk: the name of the section at index section
// (line -1), or entry line of the lines that section's name finds.
TReplacePlan PlanReplaceAt(const TMemIniFile& doc, const TSearchFlags& flags,
                           const TTextPattern& pattern, int section, int line);
// Makes the changes of a plan without refusal: each changed line replaced where it stands
// (TMemIniFile::ReplaceLineAt), then the renamed sections (RenameSectionAt).
void ApplyReplace(TMemIniFile& doc, const TReplacePlan& plan);

// Each change of plan, before it is applied to doc, as "[section] key: old -> new" ("[section]:
// old -> new" for a section's name), texts as bytes, in the plan's order.
void DescribeChanges(const TMemIniFile& doc, const TReplacePlan& plan,
                     const std::function<void(const std::string&)>& line);

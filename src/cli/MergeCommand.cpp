// merge FILE SOURCE: every entry of SOURCE is written into FILE's document by WriteString, so an
// existing key's value is replaced in place, a new key follows its section's last entry and a
// new section comes at the end; the layout of FILE is kept. SOURCE is read as lookups see it:
// a repeated section name stands for its last section, a repeated key's lines are written in
// order (its last value wins), lines without "=" are not entries. Every word is converted to
// FILE's character set and checked by the stored-word rules before anything is written.

#include <istream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "cli/BatchScript.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/FormattedCommands.h"
#include "cli/WordCodec.h"
#include "ini/DocumentDiff.h"
#include "ini/MemIniFile.h"

namespace {

struct TMergedEntry {
    std::string Section;
    std::string Key;
    std::string Value;
};

TMemIniFile ReadSource(const TCommandStep& step) {
    const std::string& path = step.Words[0];
    if (path != "-") {
        TMemIniFile source(path);
        source.SetHashComments(step.Doc.HashComments());
        return source;
    }
    if (step.In == nullptr) throw Exception("merge cannot read SOURCE from standard input here");
    TMemIniFile source("");
    source.SetHashComments(step.Doc.HashComments());
    source.LoadFromText(std::string(std::istreambuf_iterator<char>(*step.In), {}));
    return source;
}

// A text of source as the bytes of the target document.
std::string Converted(TWordCoding from, TWordCoding to, std::string_view role,
                      std::string_view text) {
    if (from == to) return std::string(text);
    std::string bytes;
    std::string error;
    if (!ToDocument(to, role, ToShown(from, text), bytes, error)) throw Exception(error);
    return bytes;
}

// The sections of source (each name once) with their entries, converted and checked.
std::vector<TMergedEntry> CheckedEntries(const TMemIniFile& source, const TCommandStep& step,
                                         std::vector<std::string>& sections) {
    const TWordCoding from = ChooseCoding(source, step.Raw);
    const TWordCoding to = ChooseCoding(step.Doc, step.Raw);
    std::vector<TMergedEntry> entries;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < source.SectionCount(); ++i) {
        const std::string_view name = source.SectionName(i);
        if (!seen.insert(UpperCase(name)).second) continue;
        const std::string section = Converted(from, to, "section name", name);
        sections.push_back(section);
        TStringList lines;
        source.GetSectionLines(name, lines);
        for (int j = 0; j < lines.Count(); ++j) {
            if (!HasNameValueSeparator(lines[j])) continue;
            TMergedEntry entry{section, Converted(from, to, "key", NameOfLine(lines[j])),
                               Converted(from, to, "value", ValueOfLine(lines[j]))};
            const std::string refusal = RefuseUnstorableWords(
                entry.Section, entry.Key, &entry.Value, step.Doc.HashComments());
            if (!refusal.empty()) throw Exception(refusal);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

}  // namespace

TStepResult RunMerge(TCommandStep& step) {
    const TMemIniFile source = ReadSource(step);
    std::vector<std::string> sections;
    const std::vector<TMergedEntry> entries = CheckedEntries(source, step, sections);

    // The document before, to tell what changed (and to print it with --dry-run).
    TMemIniFile before("");
    before.SetHashComments(step.Doc.HashComments());
    before.LoadFromText(step.Doc.SaveToText());
    for (const std::string& section : sections) {
        if (section.empty()) throw Exception(RefuseUnstorableWords(section, "k", nullptr));
        step.Doc.EnsureSection(section);
    }
    for (const TMergedEntry& entry : entries)
        step.Doc.WriteString(entry.Section, entry.Key, entry.Value);
    const std::vector<TDocumentDifference> differences = DiffDocuments(before, step.Doc);
    if (step.DryRun) PrintDiffLines(step, differences);
    return differences.empty() ? TStepResult::Unchanged : TStepResult::Changed;
}

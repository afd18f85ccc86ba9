/*
 * Document text is turned into output here in two stages: names and values are first converted to
 * their printed form, then laid out as ini, lines, sh or json. Dump, lines and non-JSON get share
 * TShownSection and FormatEntries, while sections and keys go through FormatNames. The text is
 * built whole before it is printed, so a text that JSON cannot hold raises its exception before
 * any output. Diff has its own path, because its two documents may need different conversions; its
 * text lines are printed one by one, its JSON as one array at the end.
 */
#include "cli/FormattedCommands.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/StructuredOutput.h"
#include "cli/WordCodec.h"
#include "ini/DocumentDiff.h"
#include "ini/MemIniFile.h"

namespace {

using TShownFn = std::function<std::string(std::string_view)>;

// Gives the word for the "change" member of diff's JSON; programs that read the output depend on
// these spellings.
std::string_view KindName(TDifferenceKind kind) {
    switch (kind) {
        case TDifferenceKind::ValueChanged:
            return "changed";
        case TDifferenceKind::KeyAdded:
            return "added";
        case TDifferenceKind::KeyRemoved:
            return "removed";
        case TDifferenceKind::SectionAdded:
            return "section-added";
        case TDifferenceKind::SectionRemoved:
            return "section-removed";
    }
    return "";
}

// A difference with its texts as printed: those of the first document through first, those of
// the second through second.
TDocumentDifference ShownDifference(const TDocumentDifference& d, bool sectionInSecond,
                                    const TShownFn& first, const TShownFn& second) {
    // A key added to a section that both documents have exists in the second document alone, while
    // its section name is still taken from the first. So for KeyAdded with sectionInSecond false,
    // the section goes through first and the key through second.
    const bool keyInSecond = sectionInSecond || d.Kind == TDifferenceKind::KeyAdded;
    return {d.Kind, (sectionInSecond ? second : first)(d.Section),
            (keyInSecond ? second : first)(d.Key), first(d.OldValue), second(d.NewValue)};
}

// With section a and key k the forms are "[a] k: '1' -> '2'", "+[a] k = 2", "-[a] k", "+[a]" and
// "-[a]". A removed key is shown without its old value, which the JSON form does give.
std::string DiffLine(const TDocumentDifference& d) {
    const std::string section = "[" + d.Section + "]";
    switch (d.Kind) {
        case TDifferenceKind::ValueChanged:
            return section + " " + d.Key + ": '" + d.OldValue + "' -> '" + d.NewValue + "'";
        case TDifferenceKind::KeyAdded:
            return "+" + section + " " + d.Key + " = " + d.NewValue;
        case TDifferenceKind::KeyRemoved:
            return "-" + section + " " + d.Key;
        case TDifferenceKind::SectionAdded:
            return "+" + section;
        case TDifferenceKind::SectionRemoved:
            return "-" + section;
    }
    return {};
}

// All four texts are checked before the first append, so a refusal leaves out as it was. A changed
// value gives {"change": "changed", "section": "a", "key": "k", "old": "1", "new": "2"}.
void AppendJsonDifference(std::string& out, const TDocumentDifference& d) {
    RequireUtf8("section name", d.Section);
    RequireUtf8("key", d.Key);
    RequireUtf8("value", d.OldValue);
    RequireUtf8("value", d.NewValue);
    out.append("{\"change\": \"").append(KindName(d.Kind)).append("\", \"section\": ");
    AppendJsonString(out, d.Section);
    // The members that do not apply to a kind are left out, not written as empty strings, so a
    // reader can tell a missing value from an empty one.
    const bool hasKey =
        d.Kind != TDifferenceKind::SectionAdded && d.Kind != TDifferenceKind::SectionRemoved;
    if (hasKey) {
        out.append(", \"key\": ");
        AppendJsonString(out, d.Key);
    }
    if (d.Kind == TDifferenceKind::ValueChanged || d.Kind == TDifferenceKind::KeyRemoved) {
        out.append(", \"old\": ");
        AppendJsonString(out, d.OldValue);
    }
    if (d.Kind == TDifferenceKind::ValueChanged || d.Kind == TDifferenceKind::KeyAdded) {
        out.append(", \"new\": ");
        AppendJsonString(out, d.NewValue);
    }
    out.push_back('}');
}

// ---- --format: ini, lines, sh, json ----

struct TShownEntry {
    std::string Key;
    std::string Value;
    bool HasValue = true;  // false: a line without "="
};

// Holds its own converted copies, so it stays valid after the line list it was read from is gone.
struct TShownSection {
    std::string Name;
    std::vector<TShownEntry> Entries;
};

// A text of the document as printed; JSON takes UTF-8 only (what names it in the refusal).
std::string Shown(const TCommandStep& step, std::string_view what, std::string_view text) {
    std::string shown = step.Out.Shown(text);
    // The check is made on the converted text, since that is what gets printed; bytes that were
    // not UTF-8 in the document may have become so.
    if (step.Format == "json") RequireUtf8(what, shown);
    return shown;
}

// The section's name as the document stores it (the one lookups find), or as given when it has
// no such section.
std::string_view StoredName(const TMemIniFile& doc, std::string_view name) {
    // The result is a view into doc or into the caller's name, so it must be used while its source
    // is still there.
    const int index = doc.SectionIndex(name);
    return index < 0 ? name : doc.SectionName(index);
}

// Reads one section by name and converts each of its lines, keeping their order and any repeated
// keys; merging repeats is left to the JSON writer.
TShownSection ShownSection(const TCommandStep& step, std::string_view name) {
    TShownSection section{Shown(step, "section name", StoredName(step.Doc, name)), {}};
    TStringList lines;
    step.Doc.GetSectionLines(name, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines[i];
        // A line without "=" is kept whole as the key, and HasValue lets the ini and lines formats
        // print it back without adding a "=".
        const bool hasValue = HasNameValueSeparator(line);
        section.Entries.push_back({Shown(step, "key", hasValue ? NameOfLine(line) : line),
                                   Shown(step, "value", ValueOfLine(line)), hasValue});
    }
    return section;
}

// The lines a=1, A=2 and b=3 give the members "a": ["1", "2"] and "b": "3". The opening brace goes
// where the caller's text ends; indent is used for the lines after it, so the same code serves a
// top-level object and a nested one.
void AppendJsonMembers(std::string& out, const TShownSection& section, std::string_view indent) {
    // A repeated key (ASCII case ignored) is one member, its values an array in line order.
    std::vector<std::string> order;
    // The map has no order of its own, so order remembers the folded keys as they first appear.
    // The pointers refer to section.Entries, which does not change during the call.
    std::unordered_map<std::string, std::vector<const TShownEntry*>> byKey;
    for (const TShownEntry& entry : section.Entries) {
        std::string folded = UpperCase(entry.Key);
        // The map takes a copy of folded, which is why the string can still be moved into order on
        // the next line.
        auto [it, added] = byKey.try_emplace(folded);
        if (added) order.push_back(std::move(folded));
        it->second.push_back(&entry);
    }
    out.append("{");
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::vector<const TShownEntry*>& entries = byKey[order[i]];
        out.append(i == 0 ? "\n" : ",\n").append(indent).append("  ");
        // The member is named by the first spelling of the key, not by the upper-case form used
        // for grouping.
        AppendJsonString(out, entries.front()->Key);
        out.append(": ");
        // A key that occurs once gets a plain string, so a reader of the output must accept both a
        // string and an array.
        if (entries.size() == 1) {
            AppendJsonString(out, entries.front()->Value);
            continue;
        }
        out.push_back('[');
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (j > 0) out.append(", ");
            AppendJsonString(out, entries[j]->Value);
        }
        out.push_back(']');
    }
    // An object without members closes at once as {}.
    if (!order.empty()) out.append("\n").append(indent);
    out.append("}");
}

// With prefix "main__", key "my-key" and value "it's" this writes main__my_key='it'\''s'. The key
// goes through ShellName by itself, so a key that starts with a digit gets its underscore even
// after a prefix.
void AppendShellAssignment(std::string& out, std::string_view prefix, const TShownEntry& entry) {
    out.append(prefix).append(ShellName(entry.Key)).push_back('=');
    AppendShellQuoted(out, entry.Value);
    out.push_back('\n');
}

// The entries of sections in step's format; several: more than one section may be printed, so
// sh names carry the section and json names each.
std::string FormatEntries(const TCommandStep& step, const std::vector<TShownSection>& sections,
                          bool several) {
    std::string out;
    const std::string_view format = step.Format;
    if (format == "json") {
        // A single section is printed as a bare object of its keys, and a section that was not
        // found as {}. With several, each section's object is a member named after the section.
        if (!several) {
            if (sections.empty()) return "{}\n";
            AppendJsonMembers(out, sections.front(), "");
            return out + "\n";
        }
        out.append("{");
        for (std::size_t i = 0; i < sections.size(); ++i) {
            out.append(i == 0 ? "\n  " : ",\n  ");
            AppendJsonString(out, sections[i].Name);
            out.append(": ");
            AppendJsonMembers(out, sections[i], "  ");
        }
        out.append(sections.empty() ? "}\n" : "\n}\n");
        return out;
    }
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const TShownSection& section = sections[i];
        // An empty format counts as ini, which is how dump prints when no --format is given. A
        // blank line separates sections, with none before the first.
        if (format == "ini" || format.empty()) {
            if (i > 0) out.push_back('\n');
            out.append("[").append(section.Name).append("]\n");
        }
        const std::string prefix = several ? ShellName(section.Name) + "__" : "";
        for (const TShownEntry& entry : section.Entries) {
            if (format == "sh") {
                AppendShellAssignment(out, prefix, entry);
                continue;
            }
            if (format == "lines") {
                // Every line carries its section, so it can be understood alone when the output is
                // filtered or sorted.
                out.append("[").append(section.Name).append("] ").append(entry.Key);
                if (entry.HasValue) out.append(" = ").append(entry.Value);
            } else {
                out.append(entry.Key);
                if (entry.HasValue) out.append("=").append(entry.Value);
            }
            out.push_back('\n');
        }
    }
    return out;
}

// A list of names (sections, or the keys of section) in step's format.
std::string FormatNames(const TCommandStep& step, const std::vector<std::string>& names,
                        const std::string* section) {
    // A null section means that the names are section names; otherwise they are keys of *section.
    std::string out;
    if (step.Format == "json") {
        out.push_back('[');
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) out.append(", ");
            AppendJsonString(out, names[i]);
        }
        return out + "]\n";
    }
    if (step.Format == "sh") {
        // Sets the positional parameters: eval "$(dazirever-cli keys --format sh ...)".
        out.append("set --");
        // Quoting keeps an empty name as '' and a name with spaces as one parameter. With no names
        // the command is a bare "set --", which clears the shell's positional parameters.
        for (const std::string& name : names) {
            out.push_back(' ');
            AppendShellQuoted(out, name);
        }
        return out + "\n";
    }
    // The header is printed for the keys of a section; section names get their brackets one by one
    // in the loop below.
    if (section != nullptr && step.Format == "ini") out.append("[").append(*section).append("]\n");
    for (const std::string& name : names) {
        if (section == nullptr) {
            out.append("[").append(name).append("]\n");
        } else if (step.Format == "lines") {
            out.append("[").append(*section).append("] ").append(name).append("\n");
        } else {
            out.append(name).append("\n");
        }
    }
    return out;
}

// The section names of doc, each once (ASCII case ignored), in the order of their first header.
std::vector<std::string_view> DistinctSections(const TMemIniFile& doc) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < doc.SectionCount(); ++i) {
        // Dump looks sections up by name, so a repeated name left in the list would print the same
        // section's entries twice. The views point into doc.
        if (seen.insert(UpperCase(doc.SectionName(i))).second) names.push_back(doc.SectionName(i));
    }
    return names;
}

void PrintText(TCommandStep& step, const std::string& text) {
    step.Out.Raw(text);
}

}  // namespace

// A section that is not there is no error: the result is empty output, or {} in JSON. Whether
// sections are named in the output depends on the command's words and not on how many were found,
// so a whole dump of a one-section file has the same shape as any other.
TStepResult RunDump(TCommandStep& step) {
    std::vector<TShownSection> sections;
    if (!step.Words.empty()) {
        if (step.Doc.SectionIndex(step.Words[0]) >= 0) {
            sections.push_back(ShownSection(step, step.Words[0]));
        }
    } else {
        for (const std::string_view name : DistinctSections(step.Doc))
            sections.push_back(ShownSection(step, name));
    }
    PrintText(step, FormatEntries(step, sections, step.Words.empty()));
    return TStepResult::Unchanged;
}

// Lists each header of the document, so a repeated name appears as often as it occurs, unlike in
// dump.
TStepResult PrintSectionsFormatted(TCommandStep& step) {
    std::vector<std::string> names;
    for (int i = 0; i < step.Doc.SectionCount(); ++i)
        names.push_back(Shown(step, "section name", step.Doc.SectionName(i)));
    PrintText(step, FormatNames(step, names, nullptr));
    return TStepResult::Unchanged;
}

// An unknown section gives an empty list under the name as typed. A line without "=" adds an empty
// name, so the list has one item for each line of the section.
TStepResult PrintKeysFormatted(TCommandStep& step) {
    const TShownSection section =
        step.Doc.SectionIndex(step.Words[0]) >= 0
            ? ShownSection(step, step.Words[0])
            : TShownSection{Shown(step, "section name", step.Words[0]), {}};
    std::vector<std::string> names;
    for (const TShownEntry& entry : section.Entries)
        names.push_back(entry.HasValue ? entry.Key : "");
    PrintText(step, FormatNames(step, names, &section.Name));
    return TStepResult::Unchanged;
}

TStepResult PrintLinesFormatted(TCommandStep& step) {
    std::vector<TShownSection> sections;
    if (step.Doc.SectionIndex(step.Words[0]) >= 0) {
        sections.push_back(ShownSection(step, step.Words[0]));
    }
    PrintText(step, FormatEntries(step, sections, false));
    return TStepResult::Unchanged;
}

// The value arrives already converted and must not go through Shown again, which is why JSON needs
// its own UTF-8 check here. JSON prints the bare string; the other formats print a section of one
// entry, with the section's stored name and the key as typed.
TStepResult PrintValueFormatted(TCommandStep& step, const std::string& value) {
    if (step.Format == "json") {
        RequireUtf8("value", value);
        std::string out;
        AppendJsonString(out, value);
        PrintText(step, out + "\n");
        return TStepResult::Unchanged;
    }
    const TShownSection section{Shown(step, "section name", StoredName(step.Doc, step.Words[0])),
                                {{Shown(step, "key", step.Words[1]), value, true}}};
    PrintText(step, FormatEntries(step, {section}, false));
    return TStepResult::Unchanged;
}

void PrintDiffLines(TCommandStep& step, const std::vector<TDocumentDifference>& differences) {
    // Both versions belong to the same document, so one conversion serves both sides and
    // sectionInSecond makes no difference.
    const TShownFn shown = [&step](std::string_view text) { return step.Out.Shown(text); };
    for (const TDocumentDifference& d : differences)
        step.Out.Given(DiffLine(ShownDifference(d, false, shown, shown)));
}

TStepResult RunDiff(TCommandStep& step) {
    const std::string& path = step.Words[0];
    if (path == "-") throw Exception("diff reads standard input only as FILE, not as OTHER");
    TMemIniFile other(path);
    // Both documents are compared under the same setting for hash comments.
    other.SetHashComments(step.Doc.HashComments());
    const std::vector<TDocumentDifference> differences = DiffDocuments(step.Doc, other);

    // Each document's texts are printed in its own character set's conversion.
    const TShownFn first = [&step](std::string_view text) { return step.Out.Shown(text); };
    const TWordCoding otherCoding = ChooseCoding(other, step.Raw);
    const TShownFn second = [otherCoding](std::string_view text) {
        return ToShown(otherCoding, text);
    };
    const bool json = step.Format == "json";
    std::string text = json ? "[" : "";
    bool sectionInSecond = false;  // the sections only in the second document come last
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const TDocumentDifference& d = differences[i];
        // The flag must be updated before the conversion and is never reset. From the first
        // SectionAdded on, section and key names come from the second document, including those of
        // the keys added in that section.
        sectionInSecond = sectionInSecond || d.Kind == TDifferenceKind::SectionAdded;
        const TDocumentDifference shown = ShownDifference(d, sectionInSecond, first, second);
        if (json) {
            text.append(i == 0 ? "\n  " : ",\n  ");
            AppendJsonDifference(text, shown);
        } else {
            step.Out.Given(DiffLine(shown));
        }
    }
    if (json) {
        text.append(differences.empty() ? "]" : "\n]");
        step.Out.Given(text);
    }
    // Differs is kept apart from Changed because diff leaves the document as it is.
    return differences.empty() ? TStepResult::Unchanged : TStepResult::Differs;
}

/*
 * Holds the command table, the step functions of the simpler commands, and the helpers that read a
 * row's Words and Formats strings. FindCliCommand picks a row, the operand and word checks are
 * worked out from that row, and its Run pointer then acts on the document. The steps index Words
 * without looking at its size, so the count must have been checked before Run is called. A step
 * reports what happened through TStepResult; of the steps here only RunSave calls for the file to
 * be written. Both usage texts are built from the same rows.
 */
#include "cli/CommandTable.h"

#include <algorithm>
#include <array>

#include "base/Errors.h"
#include "cli/BatchScript.h"
#include "cli/CommandOutput.h"
#include "cli/CommentCommands.h"
#include "cli/DocumentQueries.h"
#include "cli/FormattedCommands.h"
#include "ini/MemIniFile.h"
#include "ini/NumberText.h"
#include "search/Replace.h"
#include "search/TextPattern.h"

namespace {

// ---- steps: one command on the document ----

TStepResult RunSections(TCommandStep& step) {
    if (!step.Format.empty()) return PrintSectionsFormatted(step);
    TStringList list;
    step.Doc.GetSectionNames(list);
    step.Out.List(list);
    return TStepResult::Unchanged;
}

TStepResult RunKeys(TCommandStep& step) {
    if (!step.Format.empty()) return PrintKeysFormatted(step);
    TStringList list;
    // Words[0] is the section because Words leaves FILE out, on the command line as in a batch.
    step.Doc.GetSectionKeys(step.Words[0], list);
    step.Out.List(list);
    return TStepResult::Unchanged;
}

TStepResult RunLines(TCommandStep& step) {
    if (!step.Format.empty()) return PrintLinesFormatted(step);
    TStringList list;
    step.Doc.GetSectionLines(step.Words[0], list);
    step.Out.List(list);
    return TStepResult::Unchanged;
}

TStepResult RunGet(TCommandStep& step) {
    const std::vector<std::string>& w = step.Words;
    // An empty result is ambiguous: the key may be missing or may hold an empty value. Only then
    // is HasKey asked, so an existing key with no value prints an empty line and does not fall
    // back to the default.
    const std::string value = step.Doc.GetString(w[0], w[1], "");
    if (value.empty() && !HasKey(step.Doc, w[0], w[1])) {
        // Reached only from the command line: a batch line must give all three words, so there a
        // missing key prints the default.
        if (w.size() < 3) return TStepResult::KeyMissing;
        // The default as written: it is no text of the document.
        if (!step.Format.empty()) return PrintValueFormatted(step, w[2]);
        step.Out.Given(w[2]);
    } else {
        // The formatted printer gets text that is already converted, so the document's value goes
        // through Shown here, while the default above is passed on untouched.
        if (!step.Format.empty()) return PrintValueFormatted(step, step.Out.Shown(value));
        step.Out.Text(value);
    }
    return TStepResult::Unchanged;
}

TStepResult RunNumber(TCommandStep& step) {
    // Number holds the already parsed default, not a word to look up; the result is printed as a
    // number whatever the spelling in the document.
    step.Out.Text(IntToStr(step.Doc.GetNumber(step.Words[0], step.Words[1], step.Number)));
    return TStepResult::Unchanged;
}

TStepResult RunFlag(TCommandStep& step) {
    step.Out.Text(step.Doc.GetFlag(step.Words[0], step.Words[1], step.Number != 0) ? "1" : "0");
    return TStepResult::Unchanged;
}

TStepResult RunSet(TCommandStep& step) {
    const std::vector<std::string>& w = step.Words;
    // Word 0 is the section and the pairs follow it: for S K1 V1 K2 V2 the loop stops at i = 1 and
    // i = 3. The bound i + 1 keeps the value's index inside the vector. A batch line gives just
    // one pair.
    for (std::size_t i = 1; i + 1 < w.size(); i += 2)
        step.Doc.WriteString(w[0], w[i], w[i + 1]);
    return TStepResult::Changed;
}

TStepResult RunSetNumber(TCommandStep& step) {
    step.Doc.WriteNumber(step.Words[0], step.Words[1], step.Number);
    return TStepResult::Changed;
}

TStepResult RunSetFlag(TCommandStep& step) {
    step.Doc.WriteFlag(step.Words[0], step.Words[1], step.Number != 0);
    return TStepResult::Changed;
}

TStepResult RunDel(TCommandStep& step) {
    // A missing key leaves the document alone. Whether that counts as a failure is the caller's
    // choice through MissingKeyFails; without it the step reports Unchanged.
    if (DeleteExistingKey(step.Doc, step.Words[0], step.Words[1])) return TStepResult::Changed;
    return step.MissingKeyFails ? TStepResult::KeyMissing : TStepResult::Unchanged;
}

TStepResult RunErase(TCommandStep& step) {
    // Unlike del, a missing section is never reported as missing, only as Unchanged.
    return EraseExistingSection(step.Doc, step.Words[0]) ? TStepResult::Changed
                                                         : TStepResult::Unchanged;
}

TStepResult RunNormalize(TCommandStep& step) {
    step.Doc.SetKeepLayout(false);  // always the editor's format
    // Changed is returned although no entry was touched, because the new format shows only in the
    // bytes of the next write.
    return TStepResult::Changed;
}

TStepResult RunCat(TCommandStep& step) {
    // The bytes go through Raw, so they are neither converted nor escaped and gain no line end,
    // even in a batch.
    step.Doc.WriteText([&step](std::string_view bytes) { step.Out.Raw(bytes); });
    return TStepResult::Unchanged;
}

TStepResult RunSave(TCommandStep& step) {
    // What was printed so far reaches the output before the file is written.
    step.Out.Flush();
    // If Save throws, Saved is not returned, but the output flushed above has already been handed
    // over.
    step.Save();
    return TStepResult::Saved;
}

// Every match of FIND replaced by REPLACEMENT (both converted to the document's character set),
// or, on a dry run, each change printed. A bad pattern or a result that would not store as
// itself changes nothing and ends the command with its message.
TStepResult RunReplace(TCommandStep& step) {
    // Replace is set for this command alone and must not be null here.
    const TReplaceRequest& request = *step.Replace;
    // A copy, since the request is const and the converted words and the compiled pattern are
    // filled in below.
    TSearchFlags flags = request.Flags;
    const std::string_view roles[] = {"find text", "replacement"};
    // Runs parallel to roles and to the command's words: index 0 is FIND, index 1 is REPLACEMENT.
    std::string* const texts[] = {&flags.FindText, &flags.ReplaceText};
    for (std::size_t i = 0; i < 2; ++i) {
        std::string error;
        if (!ToDocument(request.Coding, roles[i], step.Words[i], *texts[i], error)) {
            throw Exception(error);
        }
    }
    // Windows-1252 is matched as such; every other coding, Bytes included, is matched as UTF-8.
    const TTextCharset charset =
        request.Coding == TWordCoding::Windows1252 ? TTextCharset::Windows1252 : TTextCharset::Utf8;
    std::string error;
    // The pattern is built from flags, so both words must have been converted by now.
    flags.Pattern = TTextPattern::Create(flags, charset, error);
    if (!flags.Pattern) throw Exception(error);
    // The whole plan is worked out before anything is written. A refusal therefore leaves the
    // document untouched, and a dry run meets the same refusals as a real one.
    const TReplacePlan plan = PlanReplaceAll(step.Doc, flags, *flags.Pattern);
    if (!plan.Refusal.empty()) throw Exception(plan.Refusal);
    if (request.DryRun) {
        DescribeChanges(step.Doc, plan, [&step](const std::string& line) { step.Out.Text(line); });
    } else {
        ApplyReplace(step.Doc, plan);
    }
    // Hands the listed changes to the output before the count goes to Report, which is a separate
    // stream.
    step.Out.Flush();
    // The count is given on a dry run too, and for no match as "0 replacements"; a null Report
    // leaves it out.
    if (request.Report) {
        *request.Report << plan.Occurrences
                        << (plan.Occurrences == 1 ? " replacement\n" : " replacements\n");
    }
    // The plan decides, not the count of occurrences: with no planned change, or on a dry run, the
    // document is as it was.
    return plan.Changes.empty() || request.DryRun ? TStepResult::Unchanged : TStepResult::Changed;
}

// The command line's usage lists the commands in this order; a batch's by Batch.Row.
constexpr std::array<TCliCommand, 23> kCommands{{
    {.Name = "sections",
     .Formats = "ini|lines|sh|json",
     .Line = {"[--format F]", "section names, one a line, document order, repeats included"},
     .Batch = {"section names", 3},
     .Run = RunSections},
    {.Name = "keys",
     .Words = "SECTION",
     .Formats = "ini|lines|sh|json",
     .Line = {"[--format F]", "the section's key names"},
     .Batch = {"the section's key names", 4},
     .Run = RunKeys},
    {.Name = "lines",
     .Words = "SECTION",
     .Formats = "ini|lines|sh|json",
     .Line = {"[--format F]", "the section's lines as stored"},
     .Batch = {"the section's lines", 5},
     .Run = RunLines},
    {.Name = "get",
     .Words = "SECTION KEY [DEFAULT]",
     .Formats = "ini|lines|sh|json",
     .Line = {"[--format F]", "the value; without DEFAULT a missing key prints nothing, exit 1"},
     .Batch = {"the value, or D", 0},
     .Run = RunGet},
    {.Name = "number",
     .Words = "SECTION KEY DEFAULT",
     .Last = TLastWord::Number,
     .Batch = {"the value as a number", 1},
     .Run = RunNumber},
    {.Name = "flag",
     .Words = "SECTION KEY 0|1",
     .Last = TLastWord::Flag,
     .Batch = {"the value as a flag: 1 or 0", 2},
     .Run = RunFlag},
    {.Name = "set",
     .Kind = kWriting,
     .Words = "SECTION KEY VALUE",
     .Stores = true,
     .MorePairs = true,
     .Line = {"[OPT]", "write the entries (every word checked first), save once"},
     .Batch = {"write the entry", 0},
     .Run = RunSet},
    {.Name = "setnumber",
     .Kind = kWriting,
     .Words = "SECTION KEY NUMBER",
     .Last = TLastWord::Number,
     .Stores = true,
     .Batch = {"write a number", 1},
     .Run = RunSetNumber},
    {.Name = "setflag",
     .Kind = kWriting,
     .Words = "SECTION KEY 0|1",
     .Last = TLastWord::Flag,
     .Stores = true,
     .Batch = {"write 1 or 0", 2},
     .Run = RunSetFlag},
    {.Name = "del",
     .Kind = kWriting,
     .Words = "SECTION KEY",
     .Line = {"[OPT]", "delete the entry, save (when there was one, or with --output)"},
     .Batch = {"delete the entry", 3},
     .Run = RunDel},
    {.Name = "erase",
     .Kind = kWriting,
     .Words = "SECTION",
     .Line = {"[OPT]", "delete the section, save (when there was one, or with --output)"},
     .Batch = {"delete the section", 4},
     .Run = RunErase},
    {.Name = "normalize",
     .Kind = kWriting,
     .Line = {"[OPT]", "read and write back in the editor's format"},
     .Run = RunNormalize},
    {.Name = "replace",
     .Kind = kReplacing,
     .Words = "FIND REPLACEMENT",
     .Line = {"[OPT]", "replace matches in names, keys, values, save (see Replace)"},
     .Run = RunReplace},
    {.Name = "cat",
     .Kind = kCopying,
     .Line = {"[--editor-format]", "the bytes that saving would write, to standard output"},
     .Batch = {"the bytes saving would write, as they stand at that point", 6},
     .Run = RunCat},
    {.Name = "merge",
     .Kind = kWriting,
     .Words = "SOURCE",
     .Line = {"[--dry-run] [OPT]",
              "write every entry of SOURCE (- reads standard input) into FILE, save once"},
     .Run = RunMerge},
    {.Name = "rename-section",
     .Kind = kWriting,
     .Words = "OLD NEW",
     .Line = {"[--merge-into] [OPT]",
              "rename OLD to NEW (its header line only); NEW must not exist but with --merge-into"},
     .Run = RunRenameSection},
    {.Name = "enable",
     .Kind = kWriting,
     .Words = "SECTION KEY [VALUE]",
     .Line = {"[OPT]", "uncomment KEY's last commented-out line (of VALUE) in place"},
     .Batch = {"enable a commented-out line", 7},
     .Run = RunEnable},
    {.Name = "disable",
     .Kind = kWriting,
     .Words = "SECTION KEY",
     .Line = {"[OPT]", "comment KEY's last line out in place"},
     .Batch = {"comment the entry out", 8},
     .Run = RunDisable},
    {.Name = "comments",
     .Words = "SECTION [KEY]",
     .Line = {"", "the comment lines directly above KEY's last line, or above the header"},
     .Batch = {"the comments above the key", 7},
     .Run = RunComments},
    {.Name = "dump",
     .Words = "[SECTION]",
     .Formats = "ini|lines|sh|json",
     .Line = {"[--format F]", "every section's entries (or SECTION's), see Formats"},
     .Run = RunDump},
    {.Name = "diff",
     .Words = "OTHER",
     .Formats = "text|json",
     .Line = {"[--format text|json]",
              "how OTHER differs from FILE, see Diff below; exit 1 when it does"},
     .Run = RunDiff},
    {.Name = "save", .Kind = kWriting, .Batch = {"write the file now", 5}, .Run = RunSave},
    {.Name = "batch",
     .Kind = kScript,
     .Line = {"[--dry-run] [OPT]", "commands from standard input, see below"}},
}};

// An empty Help doubles as the mark that a command does not exist for that use. The save row has
// no Line, so the command line does not know it; merge has no Batch, so a script cannot call it.
// Clearing a help text thus removes the command, not just its usage line.
bool GivenOn(const TCliCommand& command, TCommandUse use) {
    return !(use == TCommandUse::CommandLine ? command.Line.Help : command.Batch.Help).empty();
}

// The words of a command's Words, in order.
std::vector<std::string_view> SplitWords(std::string_view words) {
    // The pieces are views into the string passed in, here the table's literals, so they outlive
    // the call. Words must be parted by exactly one blank: a second one would give an empty word,
    // on which Optional may not call front().
    std::vector<std::string_view> split;
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        split.push_back(words.substr(0, blank));
        // The last word has no blank after it. Without this break npos + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
    return split;
}

bool Optional(std::string_view word) {
    return word.front() == '[';
}

// text, then blanks up to width (at least one blank when the text fills it).
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    // A text as long as the column or longer still gets one blank, so it pushes the next column
    // right but never runs into it.
    out.append(text.size() < width ? width - text.size() : 1, ' ');
}

std::string BatchLine(const TCliCommand& command) {
    const std::string form = BatchForm(command);
    return std::string(command.Name) + (form.empty() ? "" : " " + form);
}

}  // namespace

const TCliCommand* FindCliCommand(std::string_view name, TCommandUse use) {
    for (const TCliCommand& command : kCommands) {
        // The use is tested within the loop, so a name not given for this use is passed over like
        // any other row. Names match exactly, case included. The pointer leads into the constant
        // table and stays valid for the whole run.
        if (command.Name == name && GivenOn(command, use)) return &command;
    }
    return nullptr;
}

// For set with options this gives "[OPT] FILE SECTION KEY VALUE [KEY VALUE]...".
std::string CommandLineForm(const TCliCommand& command, bool withOptions) {
    std::string form;
    if (withOptions && !command.Line.Options.empty()) {
        form.append(command.Line.Options);
        form.push_back(' ');
    }
    form.append("FILE");
    if (!command.Words.empty()) {
        form.push_back(' ');
        form.append(command.Words);
    }
    if (command.MorePairs) form.append(" [KEY VALUE]...");
    return form;
}

int MinOperands(const TCliCommand& command) {
    const std::vector<std::string_view> words = SplitWords(command.Words);
    // The 1 is FILE, which Words does not list. For get, "SECTION KEY [DEFAULT]" has two required
    // words, so the minimum is 3.
    return 1 + static_cast<int>(std::count_if(words.begin(), words.end(),
                                              [](std::string_view w) { return !Optional(w); }));
}

bool TakesOperands(const TCliCommand& command, int count) {
    // The batch count includes bracketed words, so with FILE added it is the most the command line
    // takes before further pairs.
    const int all = 1 + BatchWordCount(command);
    // For set, all is 4: six operands leave 2 over and pass, five leave a key without its value
    // and fail. Up to all, the ordinary range below applies.
    if (command.MorePairs && count > all) return (count - all) % 2 == 0;
    return count >= MinOperands(command) && count <= all;
}

std::string BatchForm(const TCliCommand& command) {
    std::string form;
    for (std::string_view word : SplitWords(command.Words)) {
        // Brackets are dropped because a batch line must give the word: "SECTION KEY [DEFAULT]"
        // becomes "S K D". A word such as 0|1 does not begin with a capital and is kept whole.
        if (Optional(word)) word = word.substr(1, word.size() - 2);
        if (!form.empty()) form.push_back(' ');
        // A placeholder in capitals stands as its first letter: SECTION as S.
        form.append(word[0] >= 'A' && word[0] <= 'Z' ? word.substr(0, 1) : word);
    }
    return form;
}

int BatchWordCount(const TCliCommand& command) {
    return static_cast<int>(SplitWords(command.Words).size());
}

std::size_t TextWordCount(const TCliCommand& command) {
    std::size_t count = 0;
    for (const std::string_view word : SplitWords(command.Words)) {
        // Counting stops at the first word that is not a document text, so only a leading run
        // counts: "SECTION KEY VALUE" gives 3, "SECTION KEY NUMBER" 2 and "FIND REPLACEMENT" 0. A
        // new placeholder for a document text must be added here to be counted.
        if (word != "SECTION" && word != "KEY" && word != "VALUE" && word != "[KEY]" &&
            word != "[VALUE]") {
            break;
        }
        ++count;
    }
    return count;
}

std::string_view TextWordRole(std::size_t i) {
    if (i == 0) return "section name";
    // Index 0 is taken, so keys fall on odd places and values on even ones: words 3 and 4 are the
    // second pair's key and value.
    return i % 2 == 1 ? "key" : "value";
}

std::string RefuseStoredWords(const TCliCommand& command, const std::vector<std::string>& words,
                              bool hashComments) {
    if (!command.Stores) return {};
    // setnumber and setflag have only a section and a key as texts; their last word is a number or
    // flag, so no value is passed on for checking.
    if (TextWordCount(command) <= 2) {
        return RefuseUnstorableWords(words[0], words[1], nullptr, hashComments);
    }
    // Steps through the pairs just as RunSet does, so each pair that would be written is checked,
    // with the section checked again beside it. The first refusal ends the loop.
    for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
        std::string refusal =
            RefuseUnstorableWords(words[0], words[i], &words[i + 1], hashComments);
        if (!refusal.empty()) return refusal;
    }
    return {};
}

bool TakesFormat(const TCliCommand& command, std::string_view format) {
    std::string_view formats = command.Formats;
    while (!formats.empty()) {
        // The same walk as in SplitWords, with a bar as the separator. Whole names are compared,
        // so "js" does not match "json", and a command with empty Formats takes none.
        const std::size_t bar = formats.find('|');
        if (formats.substr(0, bar) == format) return true;
        if (bar == std::string_view::npos) break;
        formats.remove_prefix(bar + 1);
    }
    return false;
}

std::string CommandLineUsage() {
    std::string usage;
    for (const TCliCommand& command : kCommands) {
        if (!GivenOn(command, TCommandUse::CommandLine)) continue;
        usage.append("  ");
        // "sections [--format F] FILE" is 26 characters and gets 7 blanks; a form of 33 or more
        // gets one, and its help starts further right.
        AppendPadded(usage, std::string(command.Name) + " " + CommandLineForm(command, true), 33);
        usage.append(command.Line.Help);
        usage.push_back('\n');
    }
    return usage;
}

std::string BatchUsage() {
    // Each row: a command that reads on the left, one that writes on the right.
    std::vector<const TCliCommand*> left;
    // Each vector is indexed by Batch.Row, not by table order.
    std::vector<const TCliCommand*> right;
    for (const TCliCommand& command : kCommands) {
        if (!GivenOn(command, TCommandUse::BatchLine)) continue;
        // Only kWriting goes right; any other kind given in a batch stands on the left.
        std::vector<const TCliCommand*>& column = command.Kind == kWriting ? right : left;
        const auto row = static_cast<std::size_t>(command.Batch.Row);
        // Growing the column fills skipped rows with null pointers, which the printing loop takes
        // as empty cells. A row number must be unique within its column: a second command with the
        // same one would replace the first in the usage.
        if (column.size() <= row) column.resize(row + 1);
        column[row] = &command;
    }
    std::string usage;
    // The columns may differ in length and have gaps. Row 6 has cat on the left and nothing on the
    // right; row 8 has only disable, on the right.
    for (std::size_t row = 0; row < std::max(left.size(), right.size()); ++row) {
        const TCliCommand* l = row < left.size() ? left[row] : nullptr;
        const TCliCommand* r = row < right.size() ? right[row] : nullptr;
        usage.append("  ");
        AppendPadded(usage, l ? BatchLine(*l) : "", 17);
        // With nothing on the right the left help ends the line unpadded, so no blanks trail after
        // it.
        if (r == nullptr) {
            usage.append(l ? l->Batch.Help : "");
        } else {
            // An empty left cell is still padded, which keeps the right column in place.
            AppendPadded(usage, l ? l->Batch.Help : "", 29);
            AppendPadded(usage, BatchLine(*r), 19);
            usage.append(r->Batch.Help);
        }
        usage.push_back('\n');
    }
    return usage;
}

/*
 * Each command step finds its section first and fails with KeyMissing if there is none, leaving
 * the message in step.Missing. The two editing steps then turn the wanted line into an index in
 * the section's layout and hand it to the document, which makes the change. RunComments takes the
 * same route but just prints, so it leaves the layout setting alone and returns Unchanged.
 */
#include "cli/CommentCommands.h"

#include <string>
#include <vector>

#include "base/Format.h"
#include "base/TextRules.h"
#include "cli/BatchScript.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "ini/MemIniFile.h"

namespace {

// A text of the document as a message names it.
std::string Named(const TCommandStep& step, std::string_view text) {
    return EscapeText(step.Out.Shown(text));
}

// The section of the first word; -1 with step.Missing said when there is none.
int FindSection(TCommandStep& step) {
    const int index = step.Doc.SectionIndex(step.Words[0]);
    if (index < 0) step.Missing = Format("section '%s' not found", {Named(step, step.Words[0])});
    return index;
}

}  // namespace

TStepResult RunEnable(TCommandStep& step) {
    step.Doc.SetKeepLayout(true);
    const std::vector<std::string>& w = step.Words;
    const int index = FindSection(step);
    if (index < 0) return TStepResult::KeyMissing;
    const TSectionLayout layout = step.Doc.SectionLayout(index);
    // Counts down so that the last matching line wins; testing before the decrement keeps the
    // unsigned index from wrapping and copes with a section of no lines.
    for (std::size_t i = layout.Lines.size(); i-- > 0;) {
        // This test must come first: the parse result below is dereferenced without a check of its
        // own.
        if (layout.Lines[i].Kind != TLayoutKind::CommentedEntry) continue;
        const std::optional<TCommentedEntry> entry =
            ReadCommentedEntry(layout.LineText(i), step.Doc.HashComments());
        // The value is compared exactly, and a mismatch moves the search on to an earlier line.
        if (!SameText(entry->Key, w[1]) || (w.size() > 2 && entry->Value != w[2])) continue;
        step.Doc.EnableEntry(index, static_cast<int>(i));
        return TStepResult::Changed;
    }
    step.Missing = Format(
        "no commented-out line of key '%s'%s in section '%s'",
        {Named(step, w[1]), w.size() > 2 ? Format(" with value '%s'", {Named(step, w[2])}) : "",
         Named(step, w[0])});
    return TStepResult::KeyMissing;
}

TStepResult RunDisable(TCommandStep& step) {
    step.Doc.SetKeepLayout(true);
    const int index = FindSection(step);
    if (index < 0) return TStepResult::KeyMissing;
    const int line = step.Doc.LineOfKey(index, step.Words[1]);
    if (line < 0) {
        step.Missing = Format("key '%s' not found in section '%s'",
                              {Named(step, step.Words[1]), Named(step, step.Words[0])});
        return TStepResult::KeyMissing;
    }
    step.Doc.DisableEntry(index, line);
    return TStepResult::Changed;
}

TStepResult RunComments(TCommandStep& step) {
    const int index = FindSection(step);
    if (index < 0) return TStepResult::KeyMissing;
    // Without KEY the -1 stays and stands for the section's header.
    int bodyLine = -1;
    if (step.Words.size() > 1) {
        const int line = step.Doc.LineOfKey(index, step.Words[1]);
        if (line < 0) {
            step.Missing = Format("key '%s' not found in section '%s'",
                                  {Named(step, step.Words[1]), Named(step, step.Words[0])});
            return TStepResult::KeyMissing;
        }
        bodyLine = step.Doc.SectionLayout(index).BodyLineOf(line);
    }
    for (const std::string& comment : step.Doc.CommentAbove(index, bodyLine))
        step.Out.Text(comment);
    return TStepResult::Unchanged;
}

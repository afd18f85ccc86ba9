// rename-section FILE OLD NEW: the section's header line is the only line that changes (its
// lines, comments and place stay). OLD must exist and NEW must not, unless --merge-into moves
// OLD's entries into the existing NEW (each written as set would) and removes OLD. NEW must read
// back as itself, and is converted to FILE's character set like every word.

#include <string>

#include "base/Errors.h"
#include "base/Format.h"
#include "cli/BatchScript.h"
#include "cli/CommandOutput.h"
#include "cli/CommandTable.h"
#include "cli/FormattedCommands.h"
#include "cli/WordCodec.h"
#include "ini/MemIniFile.h"
#include "ini/WordRules.h"

TStepResult RunRenameSection(TCommandStep& step) {
    const TWordCoding coding = ChooseCoding(step.Doc, step.Raw);
    std::string from;
    std::string to;
    std::string error;
    if (!ToDocument(coding, "section name", step.Words[0], from, error) ||
        !ToDocument(coding, "section name", step.Words[1], to, error)) {
        throw Exception(error);
    }
    const TWordRefusal refusal = CheckStoredWord(TWordRole::Section, to, step.Doc.HashComments());
    if (refusal != TWordRefusal::None) {
        throw Exception(Format("section name '%s' cannot be stored: %s",
                               {EscapeText(step.Words[1]), RefusalReason(refusal)}));
    }
    const int index = step.Doc.SectionIndex(from);
    if (index < 0) {
        throw Exception(Format("section '%s' not found", {EscapeText(step.Words[0])}));
    }
    const int other = step.Doc.SectionIndex(to);
    if (other >= 0 && other != index) {
        if (!step.MergeInto) {
            throw Exception(
                Format("section '%s' exists already (--merge-into moves the entries "
                       "of '%s' into it)",
                       {EscapeText(step.Words[1]), EscapeText(step.Words[0])}));
        }
        TStringList lines;
        step.Doc.GetSectionLines(from, lines);
        step.Doc.ReplaceSectionLines(from, to, lines);
        return TStepResult::Changed;
    }
    if (step.Doc.SectionName(index) == to) return TStepResult::Unchanged;
    step.Doc.RenameSectionAt(index, to);
    return TStepResult::Changed;
}

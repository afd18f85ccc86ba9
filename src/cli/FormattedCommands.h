#pragma once
// The steps of the commands that print for other programs as well as for people: diff, and the
// --format outputs of sections, keys, lines, get and dump. Rows of the command table
// (CommandTable.cpp) point at them.

#include <string>
#include <vector>

#include "ini/DocumentDiff.h"

struct TCommandStep;
enum class TStepResult;

// diff FILE OTHER: the differences from FILE's document to OTHER's, Differs when there are any.
TStepResult RunDiff(TCommandStep& step);

// dump FILE [SECTION]: every section's entries (or SECTION's) in --format, ini by default.
TStepResult RunDump(TCommandStep& step);

// The --format outputs of sections, keys, lines and get; their steps hand over to these when
// --format is given. value is get's value as printed (already converted, or the default).
TStepResult PrintSectionsFormatted(TCommandStep& step);
TStepResult PrintKeysFormatted(TCommandStep& step);
TStepResult PrintLinesFormatted(TCommandStep& step);
TStepResult PrintValueFormatted(TCommandStep& step, const std::string& value);

// The differences between two versions of step's document, in diff's text lines.
void PrintDiffLines(TCommandStep& step, const std::vector<TDocumentDifference>& differences);

// merge FILE SOURCE: every entry of SOURCE written into the document (see MergeCommand.cpp).
TStepResult RunMerge(TCommandStep& step);

// rename-section FILE OLD NEW: only the header line changes (see RenameSectionCommand.cpp).
TStepResult RunRenameSection(TCommandStep& step);

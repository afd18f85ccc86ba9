#pragma once
// The steps of the commands that act on a file's comments (rows of CommandTable.cpp): each finds
// its line as the document's lookups do (the last section of the name, the last line of the key)
// and changes only that line, keeping the layout whatever the writing options say.

struct TCommandStep;
enum class TStepResult;

// enable FILE SECTION KEY [VALUE]: the last commented-out line of KEY (whose value is VALUE when
// given) loses its comment marker; KeyMissing with a message when there is none.
TStepResult RunEnable(TCommandStep& step);

// disable FILE SECTION KEY: the last line of KEY is commented out; KeyMissing when none.
TStepResult RunDisable(TCommandStep& step);

// comments FILE SECTION [KEY]: the comment lines directly above the last line of KEY (or above
// the section's header), markers stripped, one a line; KeyMissing when there is no such line.
TStepResult RunComments(TCommandStep& step);

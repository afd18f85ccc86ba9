#pragma once
// The steps of the commands that print for other programs as well as for people: diff, and the
// --format outputs of sections, keys, lines, get and dump. Rows of the command table
// (CommandTable.cpp) point at them.

struct TCommandStep;
enum class TStepResult;

// diff FILE OTHER: the differences from FILE's document to OTHER's, Differs when there are any.
TStepResult RunDiff(TCommandStep& step);

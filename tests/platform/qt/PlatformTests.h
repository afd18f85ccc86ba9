#pragma once
// The test groups of platform_tests; each runs its Qt Test object and returns its status.

class TScriptedDialogs;

int RunTextCodecTests(int argc, char** argv);
int RunErrorHandlerTests(int argc, char** argv, TScriptedDialogs& appDialogs);
int RunDialogsTests(int argc, char** argv);
int RunTraceShellTests(int argc, char** argv);

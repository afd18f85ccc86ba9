#pragma once
// The commands of dazirever-cli, runnable in-process: arguments in, bytes out, an exit status
// back. main() only hands over the process's arguments and standard streams.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Exit statuses: success; `get` found no such key and had no default; usage or file error.
enum TCliExit : int { CliOk = 0, CliNotFound = 1, CliError = 2 };

// Runs one command line (the arguments after the program's name). Output goes to out; a batch
// script is read from in; a usage or file error is one line on err, with CliError returned and
// no file changed. Never throws.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

// The text that --help prints.
std::string CliUsage();

// The text that --version prints: the program's name and version, then the engine's build.
std::string CliVersion();

#pragma once
// Helpers shared by the CLI tests: the sample document, argument placeholders, and running one
// command line in-process with captured streams.

#include <string>
#include <vector>

#include "support/TestFiles.h"

// A document with what saving drops (comments, blank lines, text before the first header, blanks
// around "="), a repeated section name in other case, repeated keys, an empty section, a line
// without "=" and one that begins with "=".
inline const std::string kDoc =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "A=1\r\n"
    "  b  =  two words  \r\n"
    "empty=\r\n"
    "\r\n"
    "[Empty]\r\n"
    "[Dup]\n"
    "k=1\n"
    "K=2\r"
    "noequals\r\n"
    "=x\r\n"
    "[main]\r\n"
    "A=last";
// kDoc as saving writes it, section by section.
inline const std::string kMain = "[Main]\r\nA=1\r\nb=two words\r\nempty=\r\n\r\n";
inline const std::string kEmpty = "[Empty]\r\n\r\n";
inline const std::string kDup = "[Dup]\r\nk=1\r\nK=2\r\nnoequals\r\n=x\r\n\r\n";
inline const std::string kLast = "[main]\r\nA=last\r\n\r\n";
inline const std::string kNormal = kMain + kEmpty + kDup + kLast;

// Whether path names anything (a dangling link included).
bool Exists(const std::string& path);

struct TCliResult {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// args with "@FILE", "@OUT" and "@DIR" inside a word replaced by dir's "doc.ini", "out.ini" and
// dir itself.
std::vector<std::string> ExpandArgs(const std::vector<std::string>& args, const TTempDir& dir);

// RunCli with standard input stdinText.
TCliResult RunInProcess(const std::vector<std::string>& args, const std::string& stdinText = "");

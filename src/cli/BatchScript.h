#pragma once
// TBatchScript: the command script that `dazirever-cli batch` reads from standard input. One
// command a line, words separated by TAB, backslash escapes inside words. The whole script is
// parsed and checked first; Run then executes it on one document in memory.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct TCliCommand;
class TMemIniFile;

// Decodes the escapes \\ \t \n \r and \xHH (two hexadecimal digits, either case) of word into
// out. False, with a short reason in error, on any other escape or an incomplete one.
bool UnescapeWord(std::string_view word, std::string& out, std::string& error);

// Appends text to out with backslash, TAB, LF and CR written as \\ \t \n \r and every other
// byte below 0x20, and 0x7F, as \xHH (upper-case digits). Bytes from 0x80 pass unchanged.
void AppendEscaped(std::string& out, std::string_view text);
// AppendEscaped into a new text.
std::string EscapeText(std::string_view text);

// The refusal of the first of section, key and value (when given) that would not read back from
// the saved file as it was stored, naming the word and the reason ("key ';k' cannot be
// stored: ..."); the empty text when every word stores as itself.
// With hashComments, a key starting with "#" is refused too.
std::string RefuseUnstorableWords(std::string_view section, std::string_view key,
                                  const std::string* value, bool hashComments = false);

// One checked command: its row of the command table, its decoded words and, for the number and
// flag forms, the number.
struct TBatchCommand {
    const TCliCommand* Command = nullptr;
    int Line = 0;                   // 1-based line of the script
    std::vector<std::string> Args;  // decoded words after the command word
    std::int32_t Number = 0;        // number's D, setnumber's N, flag's and setflag's 0 or 1
};

// How Run treats the document's texts.
struct TBatchRunOptions {
    // Printed texts of the document (values, names, lines) pass through it; none: as they are.
    std::function<std::string(std::string_view)> Shown;
    // A command naming a section the document lacks stops the run (Exception "line N: ...").
    bool RequireSections = false;
};

class TBatchScript {
public:
    // Parses and checks the whole script: command names, word counts, escapes, and the numbers
    // and flags. False with "line N: ..." in error on the first faulty line; commands untouched.
    bool Parse(std::string_view text, std::string& error);
    // Whether the document is read with "#" comments: a key starting with "#" is refused.
    void SetHashComments(bool on) { FHashComments = on; }

    const std::vector<TBatchCommand>& Commands() const { return FCommands; }

    // Passes every section name, key and set's value through convert (a get's default, numbers
    // and flags stay as written). False with "line N: " and convert's message in error on the
    // first word it refuses; the words converted so far stay converted.
    bool ConvertWords(const std::function<bool(std::string_view role, std::string& word,
                                               std::string& error)>& convert,
                      std::string& error);

    // Runs every command on doc, printing to out; save is called for each `save` command.
    // Returns whether the document changed after the last `save` (or from the start). File
    // errors of save propagate as the engine raises them.
    bool Run(TMemIniFile& doc, std::ostream& out, const std::function<void()>& save,
             const TBatchRunOptions& options = {}) const;

private:
    std::vector<TBatchCommand> FCommands;
    bool FHashComments = false;
};

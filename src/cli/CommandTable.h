#pragma once
// The commands of dazirever-cli in one table, which drives the command line, batch lines and the
// usage text. A command given on the command line runs as a batch of one line would: the same
// row says which words it takes and the same step runs on the document; only the framing
// differs (a batch escapes what it prints and saves once at the end). A new command is one more
// row in kCommands (CommandTable.cpp) and, when it does something new, one more step function.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/WordCodec.h"
#include "search/SearchFlags.h"

class TCommandOutput;
class TMemIniFile;

// What a command does with the file, as bits, so that an option can name the kinds that take it.
enum TCommandKind : unsigned {
    kPrinting = 1,    // prints texts of the document
    kCopying = 2,     // prints the bytes a save would write
    kWriting = 4,     // changes the document or writes it
    kScript = 8,      // runs a batch script from standard input
    kReplacing = 16,  // replaces found texts in the document and writes it
    kAnyCommand = kPrinting | kCopying | kWriting | kScript | kReplacing,
};

// Whether a command of kind may change the file: it takes the lock and the writing options.
constexpr bool ChangesFile(TCommandKind kind) {
    return (kind & (kWriting | kReplacing)) != 0;
}

// What replace is asked for besides its words.
struct TReplaceRequest {
    TSearchFlags Flags;  // the places, case, whole words and regular expression
    TWordCoding Coding = TWordCoding::Bytes;  // of the find and replacement words
    bool DryRun = false;                      // print each change, change nothing
    std::ostream* Report = nullptr;           // gets "N replacements"
};

// Where a command is given.
enum class TCommandUse { CommandLine, BatchLine };

// What the last word of a batch command must hold besides text.
enum class TLastWord { Text, Number, Flag };

enum class TStepResult {
    Unchanged,
    Changed,     // the document changed
    KeyMissing,  // get without a default, or del with MissingKeyFails, found no such key
    Saved,       // the file was written
    Differs,     // diff found differences
};

// What one command runs on.
struct TCommandStep {
    TMemIniFile& Doc;
    // The words after FILE (command line) or after the name (batch line); the section names,
    // keys and values already in the document's bytes.
    const std::vector<std::string>& Words;
    std::int32_t Number;  // a number or flag command's last word
    TCommandOutput& Out;
    bool MissingKeyFails;                      // del of a missing key gives KeyMissing
    const std::function<void()>& Save;         // the batch's save: writes the file now
    std::string_view Format = {};              // --format; empty: the command's own output
    bool Raw = false;                          // --raw: texts are bytes, never converted
    bool DryRun = false;                       // --dry-run: print what would change, write nothing
    std::istream* In = nullptr;                // standard input, for a word "-" that reads it
    bool MergeInto = false;                    // --merge-into: rename-section onto an existing name
    const TReplaceRequest* Replace = nullptr;  // replace's options; null for the others
    std::string Missing = {};  // with KeyMissing: what was not found, for standard error
};

// A command as the command line gives it: what stands between its name and FILE ("[OPT]"), and
// its line in the usage text. No help: the command line has no such command.
struct TCommandLineUse {
    std::string_view Options;
    std::string_view Help;
};

// A command as a batch line gives it: its line in the usage text, and the row it stands on in
// the usage's two columns (writing commands right, the others left). No help: batch scripts have
// no such command.
struct TBatchLineUse {
    std::string_view Help;
    int Row = 0;
};

struct TCliCommand {
    std::string_view Name;
    TCommandKind Kind = kPrinting;
    // The words after FILE on the command line, or after the name in a batch line. SECTION, KEY
    // and VALUE at the front are texts of the document (converted to its character set); a word
    // in brackets may be left out on the command line but not in a batch line. The batch usage
    // gives words in capitals by their first letter ("S K V").
    std::string_view Words = {};
    TLastWord Last = TLastWord::Text;
    bool Stores = false;  // writes an entry, whose words must read back as they were given
    // The command line may give further KEY VALUE pairs after Words (a batch line gives none).
    bool MorePairs = false;
    // The values --format takes for this command, "|"-separated; none: it takes no --format.
    std::string_view Formats = {};
    TCommandLineUse Line = {};
    TBatchLineUse Batch = {};
    // Runs the command on the document; null for batch, whose script RunCli runs.
    TStepResult (*Run)(TCommandStep& step) = nullptr;
};

// The command of that name that may be given where use says; nullptr when none.
const TCliCommand* FindCliCommand(std::string_view name, TCommandUse use);

// The command line's words of command, for the usage and its errors: "[OPT] FILE SECTION KEY";
// the options in front only when withOptions.
std::string CommandLineForm(const TCliCommand& command, bool withOptions);
// How many words the command line takes after the options, FILE included, and whether count
// of them is one it takes (further pairs come in twos).
int MinOperands(const TCliCommand& command);
bool TakesOperands(const TCliCommand& command, int count);

// A batch line's words after the name, abbreviated: "S K V".
std::string BatchForm(const TCliCommand& command);
// How many words a batch line takes after the name.
int BatchWordCount(const TCliCommand& command);

// How many of the first words are texts of the document, and the role of word i among them
// ("section name", "key", "value"; further pairs take turns as key and value).
std::size_t TextWordCount(const TCliCommand& command);
std::string_view TextWordRole(std::size_t i);

// The refusal of the first word of a command that Stores which would not read back as it was
// given (see RefuseUnstorableWords), further pairs included; empty when every word stores as
// itself, or for any other command.
std::string RefuseStoredWords(const TCliCommand& command, const std::vector<std::string>& words,
                              bool hashComments = false);

// Whether command takes format as the value of --format.
bool TakesFormat(const TCliCommand& command, std::string_view format);

// The usage text's list of commands: one line each for the command line, two columns for batch
// lines.
std::string CommandLineUsage();
std::string BatchUsage();

// The single commands of dazirever-cli, run in-process: output, exit status and the file
// afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/BatchScript.h"
#include "cli/CliCommands.h"

namespace {

// Runs commands in-process against a document in a scratch folder and compares exit status, both
// output streams and the bytes left on disk. The fixture lays down the same document before each
// test, and its Run helper completes the words and hands them to the command. Tables of cases feed
// the derived fixtures, one test per row, while single tests cover sequences such as set followed
// by get. Checks of the file's bytes matter as much as checks of the output, because a command
// that fails or only reads must leave the file exactly as it was. Permission cases run in a child
// process when the tests run as root.
class CliTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and each table row, so the document written
    // here is never one that an earlier test changed.
    void SetUp() override { WriteBytes(File, kDoc); }

    // These tables check the editor's format: the writing commands get --editor-format.
    // Keep-layout saving, their default, is checked in CliKeepLayoutTest.cpp.
    TCliResult Run(std::vector<std::string> args, const std::string& stdinText = "") {
        // The option goes directly after the command name, ahead of FILE, because after FILE a
        // word with dashes is taken as data. {"set", "@FILE", "S", "k", "v"} becomes {"set",
        // "--editor-format", "@FILE", "S", "k", "v"}. The comparison is exact, so "SET" passes
        // through untouched and can be reported as unknown. Since args is a copy, the table row
        // keeps its own words and PrintTo shows them without the option.
        if (!args.empty() && (args[0] == "set" || args[0] == "del" || args[0] == "erase")) {
            args.insert(args.begin() + 1, "--editor-format");
        }
        // Placeholders are expanded last, once the fixture's folder is known, which lets the
        // static tables name files as "@FILE", "@OUT" or "@DIR". Tests that already hold a full
        // path call RunInProcess directly and so also go without --editor-format.
        return RunInProcess(ExpandArgs(args, Dir), stdinText);
    }

    // Dir must stay declared before File and Out: members are initialised in declaration order,
    // and both paths are built from it.
    TTempDir Dir;
    const std::string File = Dir.File("doc.ini");
    const std::string Out = Dir.File("out.ini");
};

// One row for a reading command: the words, the exit status (0, or 1 when a key is not found) and
// the exact standard output.
struct TReadCase {
    std::vector<std::string> Args;
    int Exit;
    std::string Out;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the row in a
// failure. The brackets make empty words and blanks visible, so {"get", "@FILE", "Dup", ""} prints
// as [get][@FILE][Dup][]. The other case types follow the same pattern.
void PrintTo(const TReadCase& c, std::ostream* os) {
    for (const std::string& a : c.Args)
        *os << '[' << a << ']';
}

class CliReadTest : public CliTest, public testing::WithParamInterface<TReadCase> {};

// Comparing the whole file detects a rewrite even when no value changed, since a save in the
// editor's format would drop the comments. Standard error must be empty even for exit 1: a missing
// key is an answer, not an error.
TEST_P(CliReadTest, PrintsAsItIsAndLeavesTheFile) {
    const TCliResult r = Run(GetParam().Args);
    EXPECT_EQ(r.Exit, GetParam().Exit);
    EXPECT_EQ(r.Out, GetParam().Out);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(ReadBytes(File), kDoc);
}

// Names match without regard to case, and the last duplicate wins. Section Dup holds k=1, K=2,
// noequals and =x, so "get Dup k" gives 2, and "get MAIN a" reads the later section "main". The
// line without '=' and the line with an empty key both list as empty keys, yet "get Dup noequals"
// finds nothing, while the empty key gives x. An empty DEFAULT still counts as given: it prints a
// bare newline with exit 0.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliReadTest,
    testing::Values(
        TReadCase{{"sections", "@FILE"}, 0, "Main\nEmpty\nDup\nmain\n"},
        TReadCase{{"keys", "@FILE", "Dup"}, 0, "k\nK\n\n\n"},
        TReadCase{{"keys", "@FILE", "MAIN"}, 0, "A\n"}, TReadCase{{"keys", "@FILE", "Nope"}, 0, ""},
        TReadCase{{"lines", "@FILE", "dup"}, 0, "k=1\nK=2\nnoequals\n=x\n"},
        TReadCase{{"lines", "@FILE", "Empty"}, 0, ""}, TReadCase{{"lines", "@FILE", "Nope"}, 0, ""},
        TReadCase{{"get", "@FILE", "MAIN", "a"}, 0, "last\n"},
        TReadCase{{"get", "@FILE", "Dup", "k"}, 0, "2\n"},
        TReadCase{{"get", "@FILE", "Main", "B"}, 1, ""},
        TReadCase{{"get", "@FILE", "main", "A", "unused"}, 0, "last\n"},
        TReadCase{{"get", "@FILE", "Dup", ""}, 0, "x\n"},
        TReadCase{{"get", "@FILE", "Dup", "noequals"}, 1, ""},
        TReadCase{{"get", "@FILE", "Dup", "missing"}, 1, ""},
        TReadCase{{"get", "@FILE", "Nope", "k"}, 1, ""},
        TReadCase{{"get", "@FILE", "Dup", "missing", "fallback value"}, 0, "fallback value\n"},
        TReadCase{{"get", "@FILE", "Dup", "missing", ""}, 0, "\n"},
        TReadCase{{"get", "@FILE", "Nope", "orphan"}, 1, ""}, TReadCase{{"cat", "@FILE"}, 0, kDoc},
        TReadCase{{"cat", "--editor-format", "@FILE"}, 0, kNormal},
        TReadCase{{"sections", "--", "@FILE"}, 0, "Main\nEmpty\nDup\nmain\n"}));

// Both results have no text to show, so the exit status and the newline tell them apart: a present
// key with an empty value prints "\n" with exit 0. The value of "spaces" is blanks only and is
// trimmed to empty when read.
TEST_F(CliTest, GetTellsAnEmptyValueFromAMissingKey) {
    WriteBytes(File, "[S]\r\nempty=\r\nspaces=   \r\n");
    for (const char* key : {"empty", "EMPTY", "spaces"}) {
        const TCliResult r = Run({"get", "@FILE", "S", key});
        EXPECT_EQ(r.Exit, CliOk) << key;
        EXPECT_EQ(r.Out, "\n") << key;
    }
}

// In these literals "\\n" and "\\t" are a backslash followed by a letter. They must come out as
// those two bytes, next to a real tab, control bytes and UTF-8, because single commands neither
// escape their output nor unescape their words.
TEST_F(CliTest, SingleCommandsPrintBytesAsTheyAre) {
    WriteBytes(File, "[S\x7F\\n]\r\nk\\t=v\tw\x01\xC3\xA9\r\n");
    EXPECT_EQ(Run({"sections", "@FILE"}).Out, "S\x7F\\n\n");
    EXPECT_EQ(Run({"get", "@FILE", "S\x7F\\n", "k\\t"}).Out, "v\tw\x01\xC3\xA9\n");
    EXPECT_EQ(Run({"lines", "@FILE", "S\x7F\\n"}).Out, "k\\t=v\tw\x01\xC3\xA9\n");
}

// After is the complete content expected on disk, so a row also proves that the other sections
// kept their order and content.
struct TWriteCase {
    std::vector<std::string> Args;
    std::string After;
};

void PrintTo(const TWriteCase& c, std::ostream* os) {
    for (const std::string& a : c.Args)
        *os << '[' << a << ']';
}

class CliWriteTest : public CliTest, public testing::WithParamInterface<TWriteCase> {};

// A successful write prints nothing, and without --backup it must not leave a .bak beside the
// file.
TEST_P(CliWriteTest, ChangesAndSavesThroughTheEngine) {
    const TCliResult r = Run(GetParam().Args);
    EXPECT_EQ(r.Exit, CliOk);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(ReadBytes(File), GetParam().After);
    EXPECT_FALSE(Exists(File + ".bak"));
}

// Changes act on the last match. Setting k in Dup turns the second duplicate K=2 into k=3, with
// the spelling given, and leaves k=1; deleting k removes K=2 alone; erasing MAIN removes only the
// later "main". After FILE, words such as --backup and -v are plain key and value. In "k==v=" the
// first '=' separates, so the value keeps both of its own.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliWriteTest,
    testing::Values(
        TWriteCase{{"set", "@FILE", "Dup", "k", "3"},
                   kMain + kEmpty + "[Dup]\r\nk=1\r\nk=3\r\nnoequals\r\n=x\r\n\r\n" + kLast},
        TWriteCase{{"set", "@FILE", "Main", "A", "-5"},
                   kMain + kEmpty + kDup + "[main]\r\nA=-5\r\n\r\n"},
        TWriteCase{{"set", "@FILE", "New", "inner key", "spaced = value"},
                   kNormal + "[New]\r\ninner key=spaced = value\r\n\r\n"},
        TWriteCase{{"set", "@FILE", "main", "--backup", "-v"},
                   kMain + kEmpty + kDup + "[main]\r\nA=last\r\n--backup=-v\r\n\r\n"},
        TWriteCase{{"set", "@FILE", "S", "k", "=v="}, kNormal + "[S]\r\nk==v=\r\n\r\n"},
        TWriteCase{{"del", "@FILE", "Dup", "k"},
                   kMain + kEmpty + "[Dup]\r\nk=1\r\nnoequals\r\n=x\r\n\r\n" + kLast},
        TWriteCase{{"del", "@FILE", "Dup", ""},
                   kMain + kEmpty + "[Dup]\r\nk=1\r\nK=2\r\nnoequals\r\n\r\n" + kLast},
        TWriteCase{{"del", "@FILE", "MAIN", "a"}, kMain + kEmpty + kDup + "[main]\r\n\r\n"},
        TWriteCase{{"erase", "@FILE", "MAIN"}, kMain + kEmpty + kDup},
        TWriteCase{{"erase", "@FILE", "empty"}, kMain + kDup + kLast},
        TWriteCase{{"normalize", "@FILE"}, kNormal},
        // Nothing to delete: the file is not rewritten, so its comments survive.
        TWriteCase{{"del", "@FILE", "Dup", "missing"}, kDoc},
        TWriteCase{{"del", "@FILE", "Dup", "noequals"}, kDoc},
        TWriteCase{{"erase", "@FILE", "Nope"}, kDoc}));

// A reading command or a del that finds nothing must not create the file; only set does. These
// calls bypass Run, so the new file is saved in the keep-layout manner and ends after "K=V\r\n",
// without the blank line the editor's format puts after each section.
TEST_F(CliTest, AMissingFileReadsAsEmptyAndSetCreatesIt) {
    const std::string missing = Dir.File("new.ini");
    EXPECT_EQ(RunInProcess({"sections", missing}).Exit, CliOk);
    EXPECT_EQ(RunInProcess({"get", missing, "S", "K"}).Exit, CliNotFound);
    EXPECT_EQ(RunInProcess({"cat", missing}).Out, "");
    EXPECT_EQ(RunInProcess({"del", missing, "S", "K"}).Exit, CliOk);
    EXPECT_FALSE(Exists(missing));
    EXPECT_EQ(RunInProcess({"set", missing, "S", "K", "V"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(missing), "[S]\r\nK=V\r\n");
}

// The editor's format holds sections only. A comment and a key ahead of any section are therefore
// both dropped, and the file stays in place with no content.
TEST_F(CliTest, NormalizeOfADocumentWithoutSectionsWritesZeroBytes) {
    WriteBytes(File, "; only a comment\r\n\r\norphan=1\r\n");
    EXPECT_EQ(Run({"normalize", "@FILE"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File), "");
}

TEST_F(CliTest, AFileNameBeginningWithADashFollowsDoubleDash) {
    const std::string dashed = Dir.File("-dash.ini");
    WriteBytes(dashed, "[S]\r\nk=v\r\n");
    // Inside the scratch folder the name really begins with "-".
    const TCliResult r = RunInProcess({"set", "--", dashed, "S", "k", "w"});
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    EXPECT_EQ(ReadBytes(dashed), "[S]\r\nk=w\r\n");
}

// With --output, FILE is only a source. The rows cover both spellings of the option and the
// commands that find nothing to change, which still have to produce a complete result.
TEST_F(CliTest, OutputWritesOutAndLeavesFile) {
    struct TCase {
        std::vector<std::string> Args;
        std::string OutBytes;
    };
    const std::vector<TCase> cases = {
        {{"set", "--output", "@OUT", "@FILE", "S", "K", "V"}, kNormal + "[S]\r\nK=V\r\n\r\n"},
        {{"set", "--output=@OUT", "@FILE", "S", "K", "V"}, kNormal + "[S]\r\nK=V\r\n\r\n"},
        {{"normalize", "--output", "@OUT", "@FILE"}, kNormal},
        {{"erase", "--output", "@OUT", "@FILE", "Dup"}, kMain + kEmpty + kLast},
        // With --output the result is always written, even when nothing was deleted.
        {{"del", "--output", "@OUT", "@FILE", "S", "missing"}, kNormal},
        {{"erase", "--output", "@OUT", "@FILE", "missing"}, kNormal},
    };
    for (const TCase& c : cases) {
        // Old content is put back before each case, so a command that failed to write could not
        // pass on the result of the case before it.
        WriteBytes(Out, "previous out");
        const TCliResult r = Run(c.Args);
        EXPECT_EQ(r.Exit, CliOk) << c.Args[0] << r.Err;
        EXPECT_EQ(ReadBytes(Out), c.OutBytes) << c.Args[0];
        EXPECT_EQ(ReadBytes(File), kDoc) << c.Args[0];
        EXPECT_FALSE(Exists(Out + ".bak"));
    }
}

// The second set finds the .bak from the first and leaves it, so the backup still holds the
// document from before both changes. A backup replaced on each save would hold the K=1 state
// instead.
TEST_F(CliTest, BackupKeepsThePreviousFileAndNeverReplacesABak) {
    ASSERT_EQ(Run({"set", "--backup", "@FILE", "S", "K", "1"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File + ".bak"), kDoc);
    EXPECT_EQ(ReadBytes(File), kNormal + "[S]\r\nK=1\r\n\r\n");

    ASSERT_EQ(Run({"set", "--backup", "@FILE", "S", "K", "2"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File + ".bak"), kDoc);
    EXPECT_EQ(ReadBytes(File), kNormal + "[S]\r\nK=2\r\n\r\n");
}

// The same rule for a .bak that no earlier command made: whatever stands under that name is kept,
// for each writing command.
TEST_F(CliTest, BackupLeavesAnExistingBakAsItWas) {
    for (const std::string command : {"set", "del", "erase", "normalize"}) {
        WriteBytes(File, kDoc);
        WriteBytes(File + ".bak", "older backup");
        std::vector<std::string> args = {command, "--backup", "@FILE", "Dup", "k", "v"};
        // One list serves all four commands by cutting it to the words each accepts: set keeps all
        // 6, del drops the value (5), erase also drops the key (4), and normalize ends after
        // "@FILE" (3).
        args.resize(command == "set" ? 6 : command == "del" ? 5 : command == "erase" ? 4 : 3);
        const TCliResult r = Run(args);
        EXPECT_EQ(r.Exit, CliOk) << command << r.Err;
        EXPECT_EQ(ReadBytes(File + ".bak"), "older backup") << command;
        // This proves the save went through; otherwise an untouched .bak could simply mean that
        // nothing was written.
        EXPECT_NE(ReadBytes(File), kDoc) << command;
    }
}

// The backup belongs to the file about to be replaced, not to the one read, so it appears beside
// Out and holds Out's previous bytes.
TEST_F(CliTest, BackupWithOutputBacksUpTheFileBeingReplaced) {
    WriteBytes(Out, "previous out");
    ASSERT_EQ(Run({"normalize", "--backup", "--output", "@OUT", "@FILE"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(Out + ".bak"), "previous out");
    EXPECT_EQ(ReadBytes(Out), kNormal);
    EXPECT_FALSE(Exists(File + ".bak"));
    EXPECT_EQ(ReadBytes(File), kDoc);
}

// With no earlier content there is nothing to keep, and --backup is neither an error nor a reason
// to create an empty .bak.
TEST_F(CliTest, BackupOfAFileThatDoesNotExistYetMakesNone) {
    const std::string fresh = Dir.File("fresh.ini");
    ASSERT_EQ(RunInProcess({"set", "--backup", fresh, "S", "K", "V"}).Exit, CliOk);
    EXPECT_FALSE(Exists(fresh + ".bak"));
    EXPECT_EQ(ReadBytes(fresh), "[S]\r\nK=V\r\n");
}

// Message is only the middle of the line; the test adds the program's prefix and the pointer to
// --help.
struct TUsageCase {
    std::vector<std::string> Args;
    std::string Message;
};

void PrintTo(const TUsageCase& c, std::ostream* os) {
    for (const std::string& a : c.Args)
        *os << '[' << a << ']';
}

class CliUsageTest : public CliTest, public testing::WithParamInterface<TUsageCase> {};

// Usage errors must be found before anything is written, so besides the message the test checks
// that FILE is unchanged and that neither Out nor a backup has appeared.
TEST_P(CliUsageTest, OneLineOnStandardErrorExitTwoFileUntouched) {
    const TCliResult r = Run(GetParam().Args);
    EXPECT_EQ(r.Exit, CliError);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "dazirever-cli: " + GetParam().Message + " (see dazirever-cli --help)\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
    EXPECT_FALSE(Exists(Out));
    EXPECT_FALSE(Exists(File + ".bak"));
}

// Command names are matched exactly, unlike section and key names, so "SET" is unknown. After
// SECTION, set needs complete KEY VALUE pairs: K V W leaves W without a value. An option that
// takes a value consumes the next word even if it begins with a dash, so "--wait -1" complains
// about the number and not about an option "-1". A missing, empty or "=" with nothing after it
// file name gives the same --output message.
INSTANTIATE_TEST_SUITE_P(
    Errors, CliUsageTest,
    testing::Values(
        TUsageCase{{}, "no command given"}, TUsageCase{{"frob", "@FILE"}, "unknown command 'frob'"},
        TUsageCase{{"SET", "@FILE", "S", "K", "V"}, "unknown command 'SET'"},
        // Commands of batch scripts only.
        TUsageCase{{"setnumber", "@FILE", "S", "K", "1"}, "unknown command 'setnumber'"},
        TUsageCase{{"save", "@FILE"}, "unknown command 'save'"},
        TUsageCase{{"sections"}, "sections takes FILE"},
        TUsageCase{{"sections", "@FILE", "extra"}, "sections takes FILE"},
        TUsageCase{{"keys", "@FILE"}, "keys takes FILE SECTION"},
        TUsageCase{{"lines", "@FILE", "S", "x"}, "lines takes FILE SECTION"},
        TUsageCase{{"get", "@FILE", "S"}, "get takes FILE SECTION KEY [DEFAULT]"},
        TUsageCase{{"get", "@FILE", "S", "K", "D", "x"}, "get takes FILE SECTION KEY [DEFAULT]"},
        TUsageCase{{"set", "@FILE", "S", "K"},
                   "set takes [OPT] FILE SECTION KEY VALUE [KEY VALUE]..."},
        TUsageCase{{"set", "--backup", "@FILE", "S", "K", "V", "W"},
                   "set takes [OPT] FILE SECTION KEY VALUE [KEY VALUE]..."},
        TUsageCase{{"del", "@FILE", "S"}, "del takes [OPT] FILE SECTION KEY"},
        TUsageCase{{"erase", "@FILE"}, "erase takes [OPT] FILE SECTION"},
        TUsageCase{{"normalize"}, "normalize takes [OPT] FILE"},
        TUsageCase{{"cat", "@FILE", "@OUT"}, "cat takes FILE"},
        TUsageCase{{"batch"}, "batch takes [--dry-run] [OPT] FILE"},
        TUsageCase{{"set", "--bogus", "@FILE", "S", "K", "V"}, "unknown option '--bogus'"},
        TUsageCase{{"set", "-b", "@FILE", "S", "K", "V"}, "unknown option '-b'"},
        TUsageCase{{"get", "--backup", "@FILE", "S", "K"}, "get does not take --backup"},
        TUsageCase{{"cat", "--output", "@OUT", "@FILE"}, "cat does not take --output"},
        TUsageCase{{"sections", "--output=@OUT", "@FILE"}, "sections does not take --output"},
        TUsageCase{{"set", "--dry-run", "@FILE", "S", "K", "V"}, "set does not take --dry-run"},
        TUsageCase{{"normalize", "--output"}, "--output needs a file name"},
        TUsageCase{{"normalize", "--output=", "@FILE"}, "--output needs a file name"},
        TUsageCase{{"normalize", "--output", "", "@FILE"}, "--output needs a file name"},
        TUsageCase{{"normalize", "--output", "@OUT", "--output", "@OUT", "@FILE"},
                   "--output given twice"},
        TUsageCase{{"normalize", ""}, "FILE is an empty name"},
        TUsageCase{{"get", "--wait", "1", "@FILE", "S", "K"}, "get does not take --wait"},
        TUsageCase{{"set", "--wait"}, "--wait needs a number of seconds"},
        TUsageCase{{"set", "--wait", "-1", "@FILE", "S", "K", "V"},
                   "--wait takes a number of seconds, not '-1'"},
        TUsageCase{{"set", "--wait=1.2.3", "@FILE", "S", "K", "V"},
                   "--wait takes a number of seconds, not '1.2.3'"},
        TUsageCase{{"batch", "--wait", "ten", "@FILE"},
                   "--wait takes a number of seconds, not 'ten'"},
        TUsageCase{{"batch", "-"},
                   "batch reads its commands from standard input, so FILE cannot be -"},
        TUsageCase{{"set", "--output", "@OUT", "@FILE", "S", "K"},
                   "set takes [OPT] FILE SECTION KEY VALUE [KEY VALUE]..."}));

// RunInProcess is used so that "set --help" arrives exactly as typed. Help wins there over the
// missing operands and exits 0, with the text on standard output.
TEST_F(CliTest, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}, {"set", "--help"}}) {
        const TCliResult r = RunInProcess(args);
        EXPECT_EQ(r.Exit, CliOk);
        EXPECT_EQ(r.Out, CliUsage());
        EXPECT_EQ(r.Err, "");
    }
    // Comparing with CliUsage() alone would also pass if that text were empty, so one known line
    // is looked for in it.
    EXPECT_NE(CliUsage().find("batch [--dry-run] [OPT] FILE"), std::string::npos);
}

TEST_F(CliTest, VersionNamesTheProgramTheVersionAndTheEngineBuild) {
    const TCliResult r = RunInProcess({"--version"});
    EXPECT_EQ(r.Exit, CliOk);
    EXPECT_EQ(r.Out, CliVersion());
    // The neighbouring literals and the version macro join into one string at compile time. rfind
    // with start position 0 can match only at the very beginning, so this is a prefix test, and
    // what follows the engine's version is left open.
    EXPECT_EQ(
        r.Out.rfind("dazirever-cli " DAZ_PROJECT_VERSION "\nengine " DAZ_PROJECT_VERSION ": ", 0),
        0U)
        << r.Out;
}

// When FILE is "-", the document comes from standard input and a changed document goes to standard
// output, since there is no file to save to. Plain cat returns the bytes untouched, and only
// --editor-format turns them into the normal form.
TEST_F(CliTest, StandardInputIsReadWholeAndTheResultPrinted) {
    const TCliResult set = RunInProcess({"set", "--editor-format", "-", "S", "k", "v"}, kDoc);
    EXPECT_EQ(set.Exit, CliOk) << set.Err;
    EXPECT_EQ(set.Out, kNormal + "[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(RunInProcess({"get", "-", "Dup", "k"}, kDoc).Out, "2\n");
    EXPECT_EQ(RunInProcess({"cat", "--editor-format", "-"}, kDoc).Out, kNormal);
    EXPECT_EQ(RunInProcess({"cat", "-"}, kDoc).Out, kDoc);
    // With --output the result goes there, and standard output stays empty.
    const TCliResult out = Run({"erase", "--output", "@OUT", "-", "Dup"}, kDoc);
    EXPECT_EQ(out.Out, "");
    EXPECT_EQ(ReadBytes(Out), kMain + kEmpty + kLast);
    // The reverse direction: the document is read from FILE, and "-" as the output name prints the
    // result. The check after it shows that FILE was not saved as well.
    EXPECT_EQ(Run({"set", "--output", "-", "@FILE", "S", "k", "v"}).Out,
              kNormal + "[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
}

struct TFileErrorCase {
    std::vector<std::string> Args;
    std::string FailingPath;  // as passed, "@DIR" expanded
    std::string Reason;       // the system's, after the message
};

void PrintTo(const TFileErrorCase& c, std::ostream* os) {
    for (const std::string& a : c.Args)
        *os << '[' << a << ']';
}

class CliFileErrorTest : public CliTest, public testing::WithParamInterface<TFileErrorCase> {};

// The failing path must appear in the message as it was passed, including the trailing slash of
// "@DIR/". The folder must still hold only the original document.
TEST_P(CliFileErrorTest, EngineMessageExitTwoNothingChanged) {
    const TCliResult r = Run(GetParam().Args);
    // ExpandArgs works on a list, so the single path is wrapped in one and taken out again.
    const std::string failing = ExpandArgs({GetParam().FailingPath}, Dir)[0];
    EXPECT_EQ(r.Exit, CliError);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err,
              "dazirever-cli: Cannot create file " + failing + ": " + GetParam().Reason + "\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
    EXPECT_EQ(CountEntries(Dir.Path()), 1);  // no backup, no temporary file
}

// These are failures of the save, not of the read. "@DIR/no/such.ini" is a missing name and reads
// as an empty document, so the error comes only when the new file has to be created in a folder
// that is not there. Naming a folder as FILE for set likewise ends in the "Cannot create" message.
INSTANTIATE_TEST_SUITE_P(
    Errors, CliFileErrorTest,
    testing::Values(
        TFileErrorCase{{"set", "--output", "@DIR/missing/out.ini", "@FILE", "S", "K", "V"},
                       "@DIR/missing/out.ini",
                       "No such file or directory"},
        TFileErrorCase{{"normalize", "--output", "@DIR", "@FILE"}, "@DIR", "Is a directory"},
        TFileErrorCase{
            {"erase", "--backup", "--output", "@DIR/", "@FILE", "Dup"}, "@DIR/", "Is a directory"},
        TFileErrorCase{{"set", "@DIR/no/such.ini", "S", "K", "V"},
                       "@DIR/no/such.ini",
                       "No such file or directory"},
        TFileErrorCase{{"set", "@DIR", "S", "K", "V"}, "@DIR", "Is a directory"}));

// Runs args in a child process under the unprivileged user "nobody", for permission cases
// that root would pass through.
TCliResult RunAsNobody(const std::vector<std::string>& args) {
    // After fork the child has its own copy of memory, so its result has to travel back through a
    // pipe. The format is the exit status, a newline, then the error text, for example
    // "2\ndazirever-cli: ...". Out is not sent and keeps its default in the returned result.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // This pair is what the parent receives if the change of user fails. A status of 99
        // matches none that the tests expect, so the calling test fails with the reason in Err.
        int code = 99;
        std::string err = "cannot become nobody";
        // The group has to be changed first: once the process has given up root's user id, it may
        // no longer change its group.
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            const TCliResult r = RunInProcess(args);
            code = r.Exit;
            err = r.Err;
        }
        const std::string message = std::to_string(code) + "\n" + err;
        const ssize_t written = write(pipeFds[1], message.data(), message.size());
        // _exit ends the child here without running exit handlers or flushing stdio buffers copied
        // from the parent. Returning instead would let the child carry on with the remaining tests
        // and clean up the scratch folder the parent still uses.
        _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // The parent's copy of the write end must be closed before reading. read reports the end of
    // the data only when no writer is left, so with this end open the loop below would never
    // finish.
    close(pipeFds[1]);
    std::string message;
    char chunk[512];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        message.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // The child is waited for only after the pipe has been drained; the other way round, a message
    // larger than the pipe's buffer would block both processes. The wait also keeps the child from
    // remaining as a zombie.
    waitpid(child, nullptr, 0);
    TCliResult result;
    // Only the first newline separates the parts, because the error text contains newlines of its
    // own. If no newline arrived, the child sent no complete result and the default one is
    // returned.
    const std::size_t eol = message.find('\n');
    if (eol == std::string::npos) return result;
    result.Exit = std::stoi(message.substr(0, eol));
    result.Err = message.substr(eol + 1);
    return result;
}

TEST_F(CliTest, AnUnreadableFileGivesTheOpenErrorAndStaysAsItWas) {
    ASSERT_EQ(chmod(File.c_str(), 0), 0);
    TCliResult r;
    // Root may read a file whatever its mode, so the refusal can be seen only as another user.
    // Opening the scratch folder with 0755 lets that user reach the file, which leaves the file's
    // own mode as the cause. RunAsNobody expands no placeholders, hence the real path in its
    // words.
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
        r = RunAsNobody({"set", "--backup", File, "S", "K", "V"});
    } else {
        r = Run({"set", "--backup", "@FILE", "S", "K", "V"});
    }
    // Access has to come back before the checks below, since ReadBytes runs as the test's own user
    // and could not open the file either.
    ASSERT_EQ(chmod(File.c_str(), 0644), 0);
    EXPECT_EQ(r.Exit, CliError);
    EXPECT_EQ(r.Err, "dazirever-cli: Cannot open file " + File + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
    EXPECT_FALSE(Exists(File + ".bak"));
}

// Only a missing name reads as an empty document. Every other failure to read is the open
// error, exit 2, for reading and writing commands alike, and nothing is written anywhere.
enum class TUnreadable { LoopingLinks, NameTooLong, FolderWithoutAccess };

// Kind chooses how the test makes the path unreadable. The path is known only once the test has
// arranged it, so Command carries "@PATH" until then.
struct TUnreadableCase {
    TUnreadable Kind;
    std::vector<std::string> Command;  // "@PATH" is the unreadable path
};

void PrintTo(const TUnreadableCase& c, std::ostream* os) {
    *os << static_cast<int>(c.Kind);
    for (const std::string& a : c.Command)
        *os << '[' << a << ']';
}

class CliUnreadableTest : public CliTest, public testing::WithParamInterface<TUnreadableCase> {};

// Each kind first arranges its path and notes the errno it should cause; the run and the checks
// are then shared. Comparing listings of the folder shows that no new file, backup or temporary
// file was left.
TEST_P(CliUnreadableTest, IsTheOpenErrorAndNothingIsWritten) {
    std::string path;
    bool asNobody = false;
    int reason = 0;
    switch (GetParam().Kind) {
        case TUnreadable::LoopingLinks:
            reason = ELOOP;
            path = Dir.File("loop.ini");
            // The two links point at each other, with targets relative to the folder that holds
            // them, so resolving either name never reaches a file and ends in ELOOP.
            ASSERT_EQ(symlink("loop2.ini", path.c_str()), 0);
            ASSERT_EQ(symlink("loop.ini", Dir.File("loop2.ini").c_str()), 0);
            break;
        case TUnreadable::NameTooLong:
            reason = ENAMETOOLONG;
            // The name is 304 bytes long (300 letters and ".ini"), beyond the 255 bytes that
            // common Linux file systems allow for one name.
            path = Dir.File(std::string(300, 'n') + ".ini");
            break;
        case TUnreadable::FolderWithoutAccess:
            reason = EACCES;
            // The order matters: the folder is created with access, the document is written into
            // it, and only then is access removed. A folder locked earlier would refuse the
            // document too.
            ASSERT_EQ(mkdir(Dir.File("locked").c_str(), 0700), 0);
            path = Dir.File("locked/doc.ini");
            WriteBytes(path, kDoc);
            ASSERT_EQ(chmod(Dir.File("locked").c_str(), 0), 0);
            asNobody = true;
            break;
    }
    std::vector<std::string> args;
    for (const std::string& a : GetParam().Command)
        args.push_back(a == "@PATH" ? path : a);
    // The listing is taken after the links or the locked folder exist, so the comparison counts
    // only what the command itself adds or removes.
    const auto before = FolderListing(Dir.Path());
    TCliResult r;
    if (!asNobody) {
        r = Run(args);
    } else if (geteuid() == 0) {
        ASSERT_EQ(chmod(Dir.Path().c_str(), 0755), 0);
        r = RunAsNobody(args);
    } else {
        r = Run(args);
    }
    // The folder is unlocked so that the document inside can be read back. The result is ignored
    // because for the other two kinds there is no such folder and the call simply fails.
    chmod(Dir.File("locked").c_str(), 0700);
    EXPECT_EQ(r.Exit, CliError);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err,
              "dazirever-cli: Cannot open file " + path + ": " + std::strerror(reason) + "\n");
    EXPECT_EQ(FolderListing(Dir.Path()), before);
    if (asNobody) {
        EXPECT_EQ(ReadBytes(path), kDoc);
    }
}

// The list is built by a lambda called on the spot: three kinds times four commands gives 12 rows,
// so each failure is tried with two reading commands and with set both with and without --backup.
INSTANTIATE_TEST_SUITE_P(
    Failures, CliUnreadableTest, testing::ValuesIn([] {
        std::vector<TUnreadableCase> cases;
        for (const TUnreadable kind : {TUnreadable::LoopingLinks, TUnreadable::NameTooLong,
                                       TUnreadable::FolderWithoutAccess}) {
            cases.push_back({kind, {"get", "@PATH", "Main", "A"}});
            cases.push_back({kind, {"sections", "@PATH"}});
            cases.push_back({kind, {"set", "@PATH", "S", "K", "V"}});
            cases.push_back({kind, {"set", "--backup", "@PATH", "S", "K", "V"}});
        }
        return cases;
    }()));

// A copy left by an interrupted save sits beside the file under a hidden name made from the file's
// own. The notice goes to standard error, while the exit status and the output stay those of a
// normal run, so scripts reading the output are not disturbed.
TEST_F(CliTest, ARecoveryCopyIsReportedAndTheCommandGoesOn) {
    const std::string copy = Dir.File(".doc.ini.recovery-4242-0badc0de");
    WriteBytes(copy, "[Earlier]\r\n");
    // The mode is set explicitly because a copy that others may read would be ignored, and the
    // default mode of a new file usually allows that.
    std::filesystem::permissions(
        copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const TCliResult r = Run({"sections", "@FILE"});
    EXPECT_EQ(r.Exit, CliOk);
    EXPECT_EQ(r.Out, "Main\nEmpty\nDup\nmain\n");
    EXPECT_EQ(r.Err, "dazirever-cli: a save of " + File +
                         " was interrupted; its earlier content was kept in " + copy + "\n");
    // Only complete copies under their final name count.
    std::filesystem::rename(copy, copy + ".tmp");
    EXPECT_EQ(Run({"sections", "@FILE"}).Err, "");
}

// Only what this program makes is a recovery copy: a private regular file of this user's with
// one name. Under a copy's name, a link to another file, a file others may read, a second name
// of another file or another user's file is not reported (nor, in the editor, restored).
TEST_F(CliTest, FilesPlantedUnderARecoveryCopysNameAreIgnored) {
    namespace fs = std::filesystem;
    const std::string secret = Dir.File("secret");
    WriteBytes(secret, "[Secret]\r\n");
    // The target is itself private, so the symbolic link is ignored for being a link and not
    // because of its target's mode.
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    // Each planted file gets its own number, 4240 to 4243, so all of them stand in the folder at
    // once and a single run has to ignore the lot.
    const auto copyName = [this](int n) {
        return Dir.File(".doc.ini.recovery-" + std::to_string(4240 + n) + "-0badc0de");
    };
    fs::create_symlink(secret, copyName(0));
    WriteBytes(copyName(1), "[Readable]\r\n");
    fs::permissions(copyName(1), fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
    // The hard link is a private regular file of this user; only its link count of two sets it
    // apart from a real copy.
    fs::create_hard_link(secret, copyName(2));
    // Giving a file to another user needs root, so this fourth kind is planted only then. Its mode
    // is private, which leaves the owner as the sole reason to ignore it.
    if (::geteuid() == 0) {
        WriteBytes(copyName(3), "[Theirs]\r\n");
        fs::permissions(copyName(3), fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_EQ(::chown(copyName(3).c_str(), 4321, 4321), 0);
    }
    const TCliResult r = Run({"sections", "@FILE"});
    EXPECT_EQ(r.Exit, CliOk);
    EXPECT_EQ(r.Err, "");
}

// An ostream without a buffer starts in a failed state and accepts no output. RunCli is called
// directly because the helper offers no way to pass such a stream. The document itself is
// readable, so the error can come only from the output.
TEST_F(CliTest, AFailingStandardOutputIsAnError) {
    std::istringstream in;
    std::ostream out(nullptr);
    std::ostringstream err;
    EXPECT_EQ(RunCli({"sections", File}, in, out, err), CliError);
    EXPECT_EQ(err.str(), "dazirever-cli: cannot write to standard output\n");
}

}  // namespace

namespace {

// Args holds exactly three words, SECTION, KEY and VALUE, of which one is refused. Message leaves
// out the program's prefix and the line number a batch adds.
struct TRefusedCase {
    std::vector<std::string> Args;
    std::string Message;
};

void PrintTo(const TRefusedCase& c, std::ostream* os) {
    for (const std::string& a : c.Args)
        *os << '[' << a << ']';
}

class CliRefusedWordTest : public CliTest, public testing::WithParamInterface<TRefusedCase> {};

// The same words go through set and through a batch script, which must refuse them with the same
// text.
TEST_P(CliRefusedWordTest, NamesTheWordAndTheReasonAndWritesNothing) {
    for (const bool batch : {false, true}) {
        const std::vector<std::string>& a = GetParam().Args;
        TCliResult r;
        if (batch) {
            r = Run({"batch", "--backup", "--output", "@OUT", "@FILE"},
                    "get\tMain\tA\tx\nset\t" + EscapeText(a[0]) + "\t" + EscapeText(a[1]) + "\t" +
                        EscapeText(a[2]) + "\nsave\n");
        } else {
            r = Run({"set", "--backup", "--output", "@OUT", "@FILE", a[0], a[1], a[2]});
        }
        EXPECT_EQ(r.Exit, CliError);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "dazirever-cli: " + std::string(batch ? "line 2: " : "") +
                             GetParam().Message + "\n");
        EXPECT_EQ(ReadBytes(File), kDoc);
        // One entry means the document alone: no output file, no backup and no temporary file,
        // although both options were given.
        EXPECT_EQ(CountEntries(Dir.Path()), 1);
    }
}

// Each word is refused because reading the file again would not give it back. Storing key "k=z"
// with value "v" would write k=z=v, which reads as key k with value z=v. In the message, control
// characters appear escaped, so a refused word with line breaks still makes a single line of error
// text.
INSTANTIATE_TEST_SUITE_P(
    Words, CliRefusedWordTest,
    testing::Values(
        TRefusedCase{{"S", ";k", "v"},
                     "key ';k' cannot be stored: a key starting with ';' reads back as a comment "
                     "and is lost"},
        TRefusedCase{{"S", "[x", "y]"},
                     "key '[x' cannot be stored: a key starting with '[' can read back as a "
                     "section header"},
        TRefusedCase{{"S", "k=z", "v"},
                     "key 'k=z' cannot be stored: a key cannot contain '=': the key read back "
                     "ends at the first '='"},
        TRefusedCase{{"S", "k", "v\r\n[evil]\r\nroot=1"},
                     "value 'v\\r\\n[evil]\\r\\nroot=1' cannot be stored: a line break (CR or "
                     "LF) would start a new line in the file"},
        TRefusedCase{{"S", "a\nb", "v"},
                     "key 'a\\nb' cannot be stored: a line break (CR or LF) would start a new "
                     "line in the file"},
        TRefusedCase{{"S\r", "k", "v"},
                     "section name 'S\\r' cannot be stored: a line break (CR or LF) would start "
                     "a new line in the file"},
        TRefusedCase{{" S", "k", "v"},
                     "section name ' S' cannot be stored: leading and trailing blanks (bytes up "
                     "to 0x20) are trimmed when the file is read"},
        TRefusedCase{{"S", "k\t", "v"},
                     "key 'k\\t' cannot be stored: leading and trailing blanks (bytes up to "
                     "0x20) are trimmed when the file is read"},
        TRefusedCase{{"S", "k", "v "},
                     "value 'v ' cannot be stored: leading and trailing blanks (bytes up to "
                     "0x20) are trimmed when the file is read"},
        TRefusedCase{{"", "k", "v"},
                     "section name '' cannot be stored: a section name cannot be empty"}));

// The other batch commands that store values apply the same rules to their names: a key starting
// with ';' for setnumber and a section of one blank for setflag.
TEST_F(CliTest, SetNumberAndSetFlagInABatchRefuseTheirNamesToo) {
    const TCliResult number = Run({"batch", "@FILE"}, "setnumber\tS\t;n\t1\n");
    EXPECT_EQ(number.Err,
              "dazirever-cli: line 1: key ';n' cannot be stored: a key starting with ';' reads "
              "back as a comment and is lost\n");
    const TCliResult flag = Run({"batch", "@FILE"}, "setflag\t \tk\t1\n");
    EXPECT_EQ(flag.Exit, CliError);
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(CliTest, EdgeWordsThatStoreAsThemselvesReadBack) {
    struct TCase {
        std::string Section;
        std::string Key;
        std::string Value;
    };
    // These words look risky but survive a round trip. Section "a]b" is stored as [a]b] and "[x"
    // as [[x], a value may contain '=' since the first one separates, and ';' or '[' matters only
    // at the start of a line, so "k;" and a value of ";v" are fine.
    const std::vector<TCase> cases = {
        {"S", "k", ""},     {"S", "k", "a=b=c"},    {"S", "inner  blanks", "v"}, {"a]b", "k", "v"},
        {"[x", "k]", "y]"}, {"S", "", "empty key"}, {"S", "#k", ";v"},           {"S", "k;", "[v]"},
    };
    // The file is not reset between cases, so several of them change section S one after another;
    // each value is read back straight after its own set.
    for (const TCase& c : cases) {
        const std::string label = c.Section + "|" + c.Key + "|" + c.Value;
        ASSERT_EQ(Run({"set", "@FILE", c.Section, c.Key, c.Value}).Exit, CliOk) << label;
        // Read back from the saved bytes by a new process's reading.
        const TCliResult r = Run({"get", "@FILE", c.Section, c.Key});
        EXPECT_EQ(r.Exit, CliOk) << label;
        EXPECT_EQ(r.Out, c.Value + "\n") << label;
        const TCliResult keys = Run({"keys", "@FILE", c.Section});
        // This is a substring search, so for the empty key it only asks for a newline in the list.
        EXPECT_NE(keys.Out.find(c.Key + "\n"), std::string::npos) << label;
    }
}

}  // namespace

namespace {

// A Windows-1252 document (not UTF-8: "K\xF6ln" holds the byte 0xF6 alone).
const std::string kLatin = "[Stadt]\r\nname=K\xF6ln\r\n\r\n";

// Words are UTF-8 on the command line and Windows-1252 in the file, converted in both directions.
// The document's bytes decide which applies: the lone 0xF6 in kLatin is not valid UTF-8.
TEST_F(CliTest, AWindows1252DocumentTakesAndGivesUtf8Words) {
    WriteBytes(File, kLatin);
    const TCliResult set = Run({"set", "@FILE", "Stadt", "name", "D\xC3\xBCsseldorf"});
    EXPECT_EQ(set.Exit, CliOk) << set.Err;
    EXPECT_EQ(ReadBytes(File), "[Stadt]\r\nname=D\xFCsseldorf\r\n\r\n");
    EXPECT_EQ(Run({"get", "@FILE", "Stadt", "name"}).Out, "D\xC3\xBCsseldorf\n");
    // Names too, both ways; the euro sign is the code page's byte 0x80.
    ASSERT_EQ(Run({"set", "@FILE",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e",
                   "Preis", "5 \xE2\x82\xAC"})
                  .Exit,
              CliOk);
    // The two bytes C3 B6 are stored as F6, C3 9F as DF, and the three bytes E2 82 AC as the
    // single byte 80. The literals are split before "e" because a hex escape takes in all hex
    // digits that follow it.
    EXPECT_EQ(ReadBytes(File),
              "[Stadt]\r\nname=D\xFCsseldorf\r\n\r\n[Gr\xF6\xDF"
              "e]\r\nPreis=5 \x80\r\n\r\n");
    EXPECT_EQ(Run({"sections", "@FILE"}).Out,
              "Stadt\nGr\xC3\xB6\xC3\x9F"
              "e\n");
    EXPECT_EQ(Run({"lines", "@FILE",
                   "gr\xC3\xB6\xC3\x9F"
                   "e"})
                  .Out,
              "Preis=5 \xE2\x82\xAC\n");
    // A DEFAULT is printed as it was given and never enters the document. That is why the batch
    // below may use a default character that Windows-1252 does not have.
    EXPECT_EQ(Run({"get", "@FILE", "Stadt", "none",
                   "d\xC3\xA9"
                   "faut"})
                  .Out,
              "d\xC3\xA9"
              "faut\n");
    const TCliResult batch = Run({"batch", "@FILE"},
                                 "set\tStadt\tname\tM\xC3\xBCnchen\nget\tStadt\tname\t-\n"
                                 "get\tStadt\tnone\t\xE6\x97\xA5\nkeys\tStadt\n");
    EXPECT_EQ(batch.Exit, CliOk) << batch.Err;
    EXPECT_EQ(batch.Out, "M\xC3\xBCnchen\n\xE6\x97\xA5\nname\n");
    EXPECT_EQ(Run({"get", "@FILE", "Stadt", "name"}).Out, "M\xC3\xBCnchen\n");
    EXPECT_NE(ReadBytes(File).find("name=M\xFCnchen\r\n"), std::string::npos);
}

TEST_F(CliTest, AWordTheDocumentCannotHoldIsRefused) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    // A refusal names the first character that has no counterpart, so of the two in the first row
    // only the first is quoted. Looking up such a name with get is refused as well, not answered
    // with "not found". Bytes that are not UTF-8 are refused even where the document could hold
    // them.
    const std::vector<TCase> cases = {
        {{"set", "@FILE", "Stadt", "name", "\xE6\x97\xA5\xE6\x9C\xAC"},
         "value '\xE6\x97\xA5\xE6\x9C\xAC' cannot be written in this file's "
         "character set (Windows-1252), which has no '\xE6\x97\xA5'"},
        {{"get", "@FILE", "Stadt", "\xCE\xB1"},
         "key '\xCE\xB1' cannot be written in this file's character set (Windows-1252), "
         "which has no '\xCE\xB1'"},
        {{"set", "@FILE", "Stadt", "name", "K\xF6ln"},
         "value 'K\xF6ln' is not UTF-8 text (--raw takes bytes as they are)"},
        {{"batch", "@FILE"},
         "line 2: section name '\xCE\xA9' cannot be written in this file's "
         "character set (Windows-1252), which has no '\xCE\xA9'"},
    };
    for (const TCase& c : cases) {
        WriteBytes(File, kLatin);
        const TCliResult r = Run(c.Args, "sections\nerase\t\xCE\xA9\n");
        EXPECT_EQ(r.Exit, CliError) << c.Message;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "dazirever-cli: " + c.Message + "\n");
        EXPECT_EQ(ReadBytes(File), kLatin);
    }
    // A UTF-8 document takes no bytes that are not UTF-8 either.
    WriteBytes(File, kDoc);
    const TCliResult utf8 = Run({"set", "@FILE", "Main", "A", "\xFC"});
    EXPECT_EQ(utf8.Err,
              "dazirever-cli: value '\xFC' is not UTF-8 text (--raw takes bytes as they are)\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
}

// With --raw, words are neither checked nor converted. The value mixes a lone F6 with the pair C3
// BC, and both are stored and printed byte for byte.
TEST_F(CliTest, RawPassesBytesBothWays) {
    WriteBytes(File, kLatin);
    ASSERT_EQ(Run({"set", "--raw", "@FILE", "Stadt", "alt", "K\xF6ln \xC3\xBC"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File), "[Stadt]\r\nname=K\xF6ln\r\nalt=K\xF6ln \xC3\xBC\r\n\r\n");
    EXPECT_EQ(Run({"get", "--raw", "@FILE", "Stadt", "name"}).Out, "K\xF6ln\n");
    EXPECT_EQ(Run({"batch", "--raw", "@FILE"}, "get\tStadt\tname\t-\n").Out, "K\xF6ln\n");
}

TEST_F(CliTest, ExistingMakesAMissingFileOrSectionAnError) {
    const std::string missing = Dir.File("missing.ini");
    const std::string noFile =
        "dazirever-cli: Cannot open file " + missing + ": No such file or directory\n";
    // Without --existing a missing file reads as an empty document, and set would create it. With
    // the option, each command stops at the open, even get with a DEFAULT. The text on standard
    // input serves only the batch row.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"sections", "--existing", missing},
                                               {"get", "--existing", missing, "S", "K", "D"},
                                               {"set", "--existing", missing, "S", "K", "V"},
                                               {"normalize", "--existing", missing},
                                               {"cat", "--existing", missing},
                                               {"batch", "--existing", missing}}) {
        const TCliResult r = RunInProcess(args, "sections\n");
        EXPECT_EQ(r.Exit, CliError) << args[0];
        EXPECT_EQ(r.Err, noFile) << args[0];
        EXPECT_FALSE(Exists(missing)) << args[0];
    }
    // With --existing a folder is refused when it is opened, so the message is "Cannot open" and
    // not the "Cannot create" of a failed save.
    EXPECT_EQ(Run({"keys", "--existing", "@DIR", "S"}).Err,
              "dazirever-cli: Cannot open file " + Dir.Path() + ": Is a directory\n");

    const std::string noSection = "dazirever-cli: section 'Nope' not found in " + File + "\n";
    // A missing section is an error even where the command has another answer: a DEFAULT does not
    // stand in for it, set does not create the section, and erase does not write its --output
    // file.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"keys", "--existing", "@FILE", "Nope"},
             {"lines", "--existing", "@FILE", "Nope"},
             {"get", "--existing", "@FILE", "Nope", "A", "D"},
             {"set", "--existing", "@FILE", "Nope", "A", "1"},
             {"del", "--existing", "@FILE", "Nope", "A"},
             {"erase", "--existing", "--output", "@OUT", "@FILE", "Nope"}}) {
        const TCliResult r = Run(args);
        EXPECT_EQ(r.Exit, CliError) << args[0];
        EXPECT_EQ(r.Err, noSection) << args[0];
        EXPECT_EQ(ReadBytes(File), kDoc);
        EXPECT_FALSE(Exists(Out));
    }
    const TCliResult batch = Run({"batch", "--existing", "@FILE"}, "keys\tMain\nkeys\tNope\n");
    EXPECT_EQ(batch.Exit, CliError);
    EXPECT_EQ(batch.Err, "dazirever-cli: line 2: section 'Nope' not found\n");
}

// A missing key is milder than a missing section: the exit status is 1 and standard error stays
// empty. For del this differs from its behaviour without the option, where deleting nothing counts
// as success.
TEST_F(CliTest, ExistingMakesAMissingKeyExitOne) {
    const TCliResult get = Run({"get", "--existing", "@FILE", "Main", "none"});
    EXPECT_EQ(get.Exit, CliNotFound);
    EXPECT_EQ(get.Out, "");
    const TCliResult del = Run({"del", "--existing", "@FILE", "Main", "none"});
    EXPECT_EQ(del.Exit, CliNotFound);
    EXPECT_EQ(del.Err, "");
    EXPECT_EQ(ReadBytes(File), kDoc);
    // Present keys and a default behave as without --existing.
    EXPECT_EQ(Run({"get", "--existing", "@FILE", "Main", "none", "D"}).Out, "D\n");
    EXPECT_EQ(Run({"del", "--existing", "@FILE", "Dup", "k"}).Exit, CliOk);
}

}  // namespace

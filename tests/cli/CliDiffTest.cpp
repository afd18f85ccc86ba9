// dazirever-cli diff, run in-process: the lines or JSON it prints and its exit status.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"

namespace {

// Checks the diff command on pairs of small documents: what it prints, its exit status, and that
// neither file is touched. A table row holds both documents, the options and the expected result;
// the parameterized test writes the documents as doc.ini and out.ini into its own temporary
// directory, runs the command in-process and compares. Documents that match exit with CliOk,
// differences with CliNotFound, and a refused command with CliError. The last test covers refused
// argument lists and needs its steps in order, because it runs one command before and after
// creating the second file.
struct TDiffCase {
    std::string Name;
    std::string First;   // FILE
    std::string Second;  // OTHER
    std::vector<std::string> Options;
    int Exit;
    std::string Out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDiffCase. The cases are numbered, not named, since no name generator is given; this text is
// what tells a failing one apart.
void PrintTo(const TDiffCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliDiffTest : public testing::TestWithParam<TDiffCase> {};

TEST_P(CliDiffTest, PrintsTheDifferencesAndLeavesBothFiles) {
    const TDiffCase& c = GetParam();
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), c.First);
    WriteBytes(dir.File("out.ini"), c.Second);
    // Options go between the command word and the files: {"--format", "json"} gives diff --format
    // json @FILE @OUT.
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.insert(args.end(), {"@FILE", "@OUT"});
    const TCliResult r = RunInProcess(ExpandArgs(args, dir));
    EXPECT_EQ(r.Exit, c.Exit) << r.Err;
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), c.First);
    EXPECT_EQ(ReadBytes(dir.File("out.ini")), c.Second);
}

// 0xFC followed by "s" is not valid UTF-8, so this document cannot pass as UTF-8 text. The hex
// escape ends at "s" because that is no hex digit; a letter from a to f there would become part of
// the escape.
const std::string kWin1252 = "[Stadt]\r\nname=D\xFCsseldorf\r\n";

// Line order, comments, spacing, line endings and the letter case of names make no difference
// (Reordered). Repeated keys are paired by position: 1, 2, 3 against 1, 3 leaves the first pair
// equal, changes '2' to '3' and removes the third line. The key is spelled as in the first file,
// hence "K: '2' -> '1'". A removed section is listed with its keys, and the text form of a removal
// leaves out the value, which JSON gives as "old".
INSTANTIATE_TEST_SUITE_P(
    Cases, CliDiffTest,
    testing::Values(
        TDiffCase{"Equal", kDoc, kDoc, {}, CliOk, ""},
        TDiffCase{"EqualJson", kDoc, kDoc, {"--format", "json"}, CliOk, "[]\n"},
        TDiffCase{"EditorFormatOfTheSameDocument", kDoc, kNormal, {}, CliOk, ""},
        TDiffCase{"Reordered",
                  "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n",
                  "; moved\n[b]\nZ = 3\n\n[a]\ny=2\nx=1\n",
                  {},
                  CliOk,
                  ""},
        TDiffCase{"Changed",
                  "[A]\nx=1\ny=2\n[Gone]\ng=1\n[B]\nz=3\n",
                  "[B]\nz=it's $HOME\nnew=\"q\"\n[A]\ny=2\n[Made]\nm=1\n",
                  {},
                  CliNotFound,
                  "-[A] x\n"
                  "-[Gone]\n-[Gone] g\n"
                  "[B] z: '3' -> 'it's $HOME'\n+[B] new = \"q\"\n"
                  "+[Made]\n+[Made] m = 1\n"},
        TDiffCase{"RepeatedKeyLines",
                  "[S]\nk=1\nk=2\nk=3\n",
                  "[S]\nk=1\nk=3\n",
                  {},
                  CliNotFound,
                  "[S] k: '2' -> '3'\n-[S] k\n"},
        TDiffCase{"RepeatedKeyOrder",
                  "[S]\nk=1\nK=2\n",
                  "[S]\nk=2\nk=1\n",
                  {},
                  CliNotFound,
                  "[S] k: '1' -> '2'\n[S] K: '2' -> '1'\n"},
        TDiffCase{"Json",
                  "[S]\nk=a\"b\\c\nold=1\n",
                  "[S]\nk=x\ty\nnew=caf\xC3\xA9\n[T]\n",
                  {"--format", "json"},
                  CliNotFound,
                  "[\n"
                  "  {\"change\": \"changed\", \"section\": \"S\", \"key\": \"k\", "
                  "\"old\": \"a\\\"b\\\\c\", \"new\": \"x\\ty\"},\n"
                  "  {\"change\": \"removed\", \"section\": \"S\", \"key\": \"old\", "
                  "\"old\": \"1\"},\n"
                  "  {\"change\": \"added\", \"section\": \"S\", \"key\": \"new\", "
                  "\"new\": \"caf\xC3\xA9\"},\n"
                  "  {\"change\": \"section-added\", \"section\": \"T\"}\n"
                  "]\n"},
        // Each file's texts are shown in its own character set.
        TDiffCase{"Windows1252AgainstUtf8",
                  kWin1252,
                  "[Stadt]\nname=K\xC3\xB6ln\n",
                  {"--format", "json"},
                  CliNotFound,
                  "[\n  {\"change\": \"changed\", \"section\": \"Stadt\", \"key\": \"name\", "
                  "\"old\": \"D\xC3\xBCsseldorf\", \"new\": \"K\xC3\xB6ln\"}\n]\n"},
        TDiffCase{"Windows1252Text",
                  kWin1252,
                  "[Stadt]\nname=Bonn\n",
                  {},
                  CliNotFound,
                  "[Stadt] name: 'D\xC3\xBCsseldorf' -> 'Bonn'\n"},
        TDiffCase{
            "RawBytesAsText", kWin1252, "", {"--raw"}, CliNotFound, "-[Stadt]\n-[Stadt] name\n"},
        TDiffCase{
            "RawBytesRefusedInJson", kWin1252, "", {"--raw", "--format", "json"}, CliError, ""},
        TDiffCase{"MissingOtherIsEmpty", "[S]\n", "", {}, CliNotFound, "-[S]\n"}));

// Each of these argument lists has to end in CliError with a message: a format that diff does not
// offer, a single file, "-" as the second file, and --output.
TEST(CliDiff, RefusesAnotherFormatAndStandardInputAsOther) {
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), kDoc);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff", "--format", "ini", "@FILE", "@FILE"},
          {"diff", "@FILE"},
          {"diff", "@FILE", "-"},
          {"diff", "--output", "@OUT", "@FILE", "@FILE"}}) {
        const TCliResult r = RunInProcess(ExpandArgs(args, dir));
        EXPECT_EQ(r.Exit, CliError) << args[1];
        EXPECT_NE(r.Err, "") << args[1];
    }
    // raw.ini does not exist yet and counts as an empty document, so this run reports differences
    // instead of an error. It has to come before the write below, which leaves the 0xFF byte as
    // the reason why the same command is refused afterwards.
    const TCliResult r = RunInProcess(
        {"diff", "--raw", "--format", "json", dir.File("doc.ini"), dir.File("raw.ini")});
    EXPECT_EQ(r.Exit, CliNotFound);
    // 0xFF occurs nowhere in valid UTF-8. With --raw the bytes are not converted, so the value
    // cannot be put into JSON.
    WriteBytes(dir.File("raw.ini"), "[S]\nk=\xFF\n");
    const TCliResult refused = RunInProcess(
        {"diff", "--raw", "--format", "json", dir.File("doc.ini"), dir.File("raw.ini")});
    EXPECT_EQ(refused.Exit, CliError);
    EXPECT_NE(refused.Err.find("not UTF-8"), std::string::npos) << refused.Err;
}

}  // namespace

// merge FILE SOURCE: every entry of SOURCE written into FILE, layout kept, one save; --dry-run
// prints the changes in diff's lines and writes nothing.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"

namespace {

// Runs merge in-process over a table of cases and compares exit status, both streams and the exact
// bytes of both files. For each row the test body writes target and source into its own folder,
// runs the command once with the row's options and checks the outcome. Many rows share the target
// below: its comment, the spaces around one '=' and the blank line between sections show whether
// the layout survived.
const std::string kTarget = "; keep me\n[Main]\nport = 80\nhost=a\n\n[Other]\nx=1\n";

struct TMergeCase {
    std::string Name;
    std::string Target;
    std::string Source;
    std::vector<std::string> Options;
    // When true, SOURCE is given as "-" and its text arrives on standard input.
    bool FromStdin;
    int Exit;
    std::string Out;
    // All of FILE afterwards; in a dry run or a failing row it equals Target.
    std::string After;
};

// googletest finds this through the namespace of TMergeCase and shows the name in failures. The
// test names themselves carry an index, as the suite below passes no name generator.
void PrintTo(const TMergeCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliMergeTest : public testing::TestWithParam<TMergeCase> {};

TEST_P(CliMergeTest, WritesTheSourceIntoTheFile) {
    const TMergeCase& c = GetParam();
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), c.Target);
    // Written for the standard input row too, so the last check, that the source is untouched,
    // works for every row.
    WriteBytes(dir.File("out.ini"), c.Source);
    std::vector<std::string> args{"merge"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.insert(args.end(), {"@FILE", c.FromStdin ? "-" : "@OUT"});
    const TCliResult r = RunInProcess(ExpandArgs(args, dir), c.FromStdin ? c.Source : "");
    EXPECT_EQ(r.Exit, c.Exit) << r.Err;
    // Success must be silent on standard error, and a failure must say something there.
    EXPECT_EQ(r.Err.empty(), c.Exit == CliOk) << r.Err;
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), c.After);
    EXPECT_EQ(ReadBytes(dir.File("out.ini")), c.Source);
}

// [main] matches [Main] despite its case; port becomes 81 with its spaces kept, new lands after
// host, before the blank line, and [Fresh] goes to the end. x=1 is equal already, so the dry run
// prints no line for it.
const std::string kSource = "[main]\nport=81\nnew=it's $x\n[Fresh]\nf=2\n[Other]\nx=1\n";
const std::string kMerged =
    "; keep me\n[Main]\nport = 81\nhost=a\nnew=it's $x\n\n[Other]\nx=1\n\n[Fresh]\nf=2\n";

// RefusedKeyWritesNothing puts a good port=81 before the refused key: the file must still say 80,
// so a merge is all or nothing. The encoding rows show that the target's encoding decides: \xFC
// becomes \xC3\xBC in the plain ASCII target, while \xC3\xBC becomes \xFC beside an existing \xF6.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMergeTest,
    testing::Values(
        TMergeCase{"InPlaceAppendedAndNewSection", kTarget, kSource, {}, false, CliOk, "", kMerged},
        TMergeCase{"FromStandardInput", kTarget, kSource, {}, true, CliOk, "", kMerged},
        TMergeCase{"DryRunPrintsTheChanges",
                   kTarget,
                   kSource,
                   {"--dry-run"},
                   false,
                   CliOk,
                   "[Main] port: '80' -> '81'\n+[Main] new = it's $x\n+[Fresh]\n+[Fresh] f = 2\n",
                   kTarget},
        TMergeCase{"NothingNewLeavesTheFile",
                   kTarget,
                   "[OTHER]\nx=1\n; c\n",
                   {},
                   false,
                   CliOk,
                   "",
                   kTarget},
        TMergeCase{"RepeatedKeyLastValueWins",
                   kTarget,
                   "[Other]\nx=2\nx=3\nplain\n",
                   {},
                   false,
                   CliOk,
                   "",
                   "; keep me\n[Main]\nport = 80\nhost=a\n\n[Other]\nx=3\n"},
        TMergeCase{"EmptySectionIsMade",
                   kTarget,
                   "[Empty]\n",
                   {},
                   false,
                   CliOk,
                   "",
                   kTarget + "\n[Empty]\n"},
        TMergeCase{"RefusedKeyWritesNothing",
                   kTarget,
                   "[Main]\nport=81\n[[k=1\n",
                   {},
                   false,
                   CliError,
                   "",
                   kTarget},
        TMergeCase{
            "Windows1252SourceIntoUtf8",
            kTarget,
            "[Main]\nstadt=D\xFCsseldorf\n",
            {},
            false,
            CliOk,
            "",
            "; keep me\n[Main]\nport = 80\nhost=a\nstadt=D\xC3\xBCsseldorf\n\n[Other]\nx=1\n"},
        TMergeCase{"Utf8SourceIntoWindows1252",
                   "[Main]\r\nname=K\xF6ln\r\n",
                   "[Main]\nname=D\xC3\xBCsseldorf\n",
                   {},
                   false,
                   CliOk,
                   "",
                   "[Main]\r\nname=D\xFCsseldorf\r\n"},
        TMergeCase{"CharacterWindows1252Lacks",
                   "[Main]\r\nname=K\xF6ln\r\n",
                   "[Main]\nname=\xE4\xB8\x80\n",
                   {},
                   false,
                   CliError,
                   "",
                   "[Main]\r\nname=K\xF6ln\r\n"}));

}  // namespace

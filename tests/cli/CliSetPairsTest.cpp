// set with several KEY VALUE pairs: every word checked before anything is written, one save.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"

namespace {

// The spacing differs on purpose between "port = 80" and "host=a". With the comment, the blank
// line and the second section it lets a byte comparison show that set touches no line but the ones
// it names.
const std::string kBefore = "; settings\n[Main]\nport = 80\nhost=a\n\n[Other]\nx=1\n";

struct TPairsCase {
    std::string Name;
    std::vector<std::string> Args;  // after "set"
    int Exit;
    std::string After;  // the file afterwards
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// a dump of the struct's bytes.
void PrintTo(const TPairsCase& c, std::ostream* os) {
    *os << c.Name;
}

class CliSetPairsTest : public testing::TestWithParam<TPairsCase> {};

// Each case runs in its own directory, so a refused command can be checked by comparing the whole
// file with kBefore.
TEST_P(CliSetPairsTest, WritesAllOrNothing) {
    const TPairsCase& c = GetParam();
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), kBefore);
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliResult r = RunInProcess(ExpandArgs(args, dir));
    EXPECT_EQ(r.Exit, c.Exit) << r.Err;
    // Standard error is empty exactly when the exit code is CliOk: a success stays silent and a
    // refusal has to give a reason.
    EXPECT_EQ(r.Err.empty(), c.Exit == CliOk) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), c.After);
    // No backup is left beside the file, whether the command succeeded or was refused.
    EXPECT_FALSE(Exists(dir.File("doc.ini.bak")));
}

// In ReplacedInPlaceAndAdded, HOST finds host in spite of its case and the line takes the new
// spelling at its old place. The missing user goes after the section's last entry, before the
// blank line. In the refused cases a good pair such as port 81 comes first, so a write made pair
// by pair would show up as a changed file.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSetPairsTest,
    testing::Values(
        TPairsCase{"OnePairAsBefore",
                   {"@FILE", "Main", "port", "81"},
                   CliOk,
                   "; settings\n[Main]\nport = 81\nhost=a\n\n[Other]\nx=1\n"},
        TPairsCase{"ReplacedInPlaceAndAdded",
                   {"@FILE", "Main", "port", "81", "user", "it's $me", "HOST", "b"},
                   CliOk,
                   "; settings\n[Main]\nport = 81\nHOST=b\nuser=it's $me\n\n[Other]\nx=1\n"},
        TPairsCase{"NewSection",
                   {"@FILE", "New", "a", "1", "b", "2"},
                   CliOk,
                   kBefore + "\n[New]\na=1\nb=2\n"},
        TPairsCase{"SameKeyTwiceLastWins",
                   {"@FILE", "Other", "x", "2", "x", "3"},
                   CliOk,
                   "; settings\n[Main]\nport = 80\nhost=a\n\n[Other]\nx=3\n"},
        TPairsCase{"RefusedKeyInALaterPair",
                   {"@FILE", "Main", "port", "81", ";k", "v"},
                   CliError,
                   kBefore},
        TPairsCase{"RefusedValueInALaterPair",
                   {"@FILE", "Main", "port", "81", "k", "line\nbreak"},
                   CliError,
                   kBefore},
        TPairsCase{"RefusedEqualsInKey",
                   {"@FILE", "Main", "a", "1", "b", "2", "c=d", "3"},
                   CliError,
                   kBefore},
        TPairsCase{"KeyWithoutValue", {"@FILE", "Main", "port", "81", "host"}, CliError, kBefore},
        TPairsCase{"CharacterWindows1252Lacks",
                   {"@FILE", "Main", "port", "81", "name", "\xE2\x82\xAC\xE4\xB8\x80"},
                   CliOk,
                   "; settings\n[Main]\nport = 81\nhost=a\nname=\xE2\x82\xAC\xE4\xB8\x80\n\n"
                   "[Other]\nx=1\n"}));

// The byte F6 followed by "l" is not valid UTF-8, so the file is taken as Windows-1252, while the
// arguments are UTF-8.
TEST(CliSetPairs, AWindows1252FileRefusesALaterWordItCannotHold) {
    TTempDir dir;
    const std::string before = "[Stadt]\r\nname=K\xF6ln\r\n";
    WriteBytes(dir.File("doc.ini"), before);
    const TCliResult refused = RunInProcess(
        {"set", dir.File("doc.ini"), "Stadt", "name", "Bonn", "zeichen", "\xE4\xB8\x80"});
    // The first pair, Bonn, would fit the encoding, yet the name must stay as it was because the
    // last value has no Windows-1252 code.
    EXPECT_EQ(refused.Exit, CliError);
    EXPECT_NE(refused.Err.find("Windows-1252"), std::string::npos) << refused.Err;
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), before);

    // Both values fit here and are converted on writing: the two bytes C3 BC become FC, and the
    // three bytes E2 82 AC become 80. The new line also takes the CRLF of the others.
    const TCliResult r = RunInProcess(
        {"set", dir.File("doc.ini"), "Stadt", "name", "D\xC3\xBCsseldorf", "euro", "\xE2\x82\xAC"});
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), "[Stadt]\r\nname=D\xFCsseldorf\r\neuro=\x80\r\n");
}

// The only pair breaks off after its key, which has to bring up the usage line.
TEST(CliSetPairs, TheUsageNamesTheFurtherPairs) {
    const TCliResult r = RunInProcess({"set", "x.ini", "S", "k"});
    EXPECT_EQ(r.Exit, CliError);
    EXPECT_NE(r.Err.find("FILE SECTION KEY VALUE [KEY VALUE]..."), std::string::npos) << r.Err;
}

}  // namespace

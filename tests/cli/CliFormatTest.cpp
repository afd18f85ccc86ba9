// --format of sections, keys, lines, get and dump: each format on documents with repeated keys,
// non-ASCII and Windows-1252 text, quotes and "$"; the sh format evaluated by a real /bin/sh.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"
#include "cli/StructuredOutput.h"

namespace {

// UTF-8 text, a repeated key in two letter cases, a line without "=", quotes and "$".
const std::string kUtf8 =
    "; note\n[Main]\nk=1\nK=2\nq=say \"hi\" it's $HOME\n[Caf\xC3\xA9]\n"
    "2nd key=\xC3\xA9t\xC3\xA9\nplain\n";
// Windows-1252: 0xFC is "ü", 0x80 the euro sign.
const std::string kLegacy = "[Stadt]\r\nname=D\xFCsseldorf\r\npreis=5\x80\r\n";

// One command line run on one document. Out is compared exactly, but there is no expected error
// text: the test derives from Exit whether there has to be any.
struct TFormatCase {
    std::string Name;
    std::string Doc;
    std::vector<std::string> Args;  // "@FILE" for the document
    int Exit;
    std::string Out;
};

// The suites give no name generator, so GoogleTest numbers the cases; Name reaches the test output
// only through this function, which is looked up in the namespace of TFormatCase.
void PrintTo(const TFormatCase& c, std::ostream* os) {
    *os << c.Name;
}

// Both suites below share this fixture and its one test body. GoogleTest tells them apart by the
// prefixes Dump and Commands, so a further suite needs a prefix of its own.
class CliFormatTest : public testing::TestWithParam<TFormatCase> {};

TEST_P(CliFormatTest, PrintsTheFormat) {
    const TFormatCase& c = GetParam();
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), c.Doc);
    const TCliResult r = RunInProcess(ExpandArgs(c.Args, dir));
    EXPECT_EQ(r.Exit, c.Exit) << r.Err;
    EXPECT_EQ(r.Out, c.Out);
    // Compares two booleans: error text has to be present exactly when the exit status is
    // CliError. A key that is not found exits with CliNotFound and has to stay silent, as in
    // GetMissingPrintsNothing.
    EXPECT_EQ(r.Err.empty(), c.Exit != CliError) << r.Err;
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), c.Doc);
}

// JSON gathers k and K into one array under the first spelling, while the other formats keep both
// lines. The line without "=" gets an empty value in sh and JSON but stays a bare "plain" in ini
// and lines. An sh name is section, "__" and key, with a "_" for each byte a shell name cannot
// hold: "Caf_____2nd_key" has two for the bytes of "é", two as separator and one because the key
// starts with a digit. Inside single quotes a quote is written '\'', which closes the quoting,
// adds an escaped quote and opens it again.
INSTANTIATE_TEST_SUITE_P(
    Dump, CliFormatTest,
    testing::Values(
        TFormatCase{"DumpIniByDefault",
                    kUtf8,
                    {"dump", "@FILE"},
                    CliOk,
                    "[Main]\nk=1\nK=2\nq=say \"hi\" it's $HOME\n\n[Caf\xC3\xA9]\n"
                    "2nd key=\xC3\xA9t\xC3\xA9\nplain\n"},
        TFormatCase{"DumpLines",
                    kUtf8,
                    {"dump", "--format", "lines", "@FILE"},
                    CliOk,
                    "[Main] k = 1\n[Main] K = 2\n[Main] q = say \"hi\" it's $HOME\n"
                    "[Caf\xC3\xA9] 2nd key = \xC3\xA9t\xC3\xA9\n[Caf\xC3\xA9] plain\n"},
        TFormatCase{"DumpSh",
                    kUtf8,
                    {"dump", "--format", "sh", "@FILE"},
                    CliOk,
                    "Main__k='1'\nMain__K='2'\nMain__q='say \"hi\" it'\\''s $HOME'\n"
                    "Caf_____2nd_key='\xC3\xA9t\xC3\xA9'\nCaf____plain=''\n"},
        TFormatCase{"DumpJson",
                    kUtf8,
                    {"dump", "--format", "json", "@FILE"},
                    CliOk,
                    "{\n  \"Main\": {\n    \"k\": [\"1\", \"2\"],\n"
                    "    \"q\": \"say \\\"hi\\\" it's $HOME\"\n  },\n"
                    "  \"Caf\xC3\xA9\": {\n    \"2nd key\": \"\xC3\xA9t\xC3\xA9\",\n"
                    "    \"plain\": \"\"\n  }\n}\n"},
        TFormatCase{"DumpOneSectionHasNoPrefix",
                    kUtf8,
                    {"dump", "--format", "sh", "@FILE", "main"},
                    CliOk,
                    "k='1'\nK='2'\nq='say \"hi\" it'\\''s $HOME'\n"},
        TFormatCase{"DumpMissingSection",
                    kUtf8,
                    {"dump", "--format", "json", "@FILE", "Nope"},
                    CliOk,
                    "{}\n"},
        TFormatCase{"DumpEmptyDocument", "", {"dump", "--format", "json", "@FILE"}, CliOk, "{}\n"},
        TFormatCase{"RepeatedSectionIsItsLast",
                    "[S]\na=1\n[s]\nb=2\n",
                    {"dump", "@FILE"},
                    CliOk,
                    "[s]\nb=2\n"},
        TFormatCase{"Windows1252Json",
                    kLegacy,
                    {"dump", "--format", "json", "@FILE"},
                    CliOk,
                    "{\n  \"Stadt\": {\n    \"name\": \"D\xC3\xBCsseldorf\",\n"
                    "    \"preis\": \"5\xE2\x82\xAC\"\n  }\n}\n"},
        TFormatCase{"Windows1252Ini",
                    kLegacy,
                    {"dump", "@FILE"},
                    CliOk,
                    "[Stadt]\nname=D\xC3\xBCsseldorf\npreis=5\xE2\x82\xAC\n"},
        TFormatCase{"RawBytesInIni",
                    kLegacy,
                    {"dump", "--raw", "@FILE"},
                    CliOk,
                    "[Stadt]\nname=D\xFCsseldorf\npreis=5\x80\n"},
        TFormatCase{"RawBytesRefusedInJson",
                    kLegacy,
                    {"dump", "--raw", "--format", "json", "@FILE"},
                    CliError,
                    ""},
        TFormatCase{"UnknownFormat", kUtf8, {"dump", "--format", "text", "@FILE"}, CliError, ""}));

// Lists of names have no variable to go into, so their sh form is "set --", which makes them the
// positional parameters. Commands on one section print sh names without the section prefix. Plain
// lines prints no header, whereas its ini format adds one. A lookup ignores letter case and takes
// the last matching line, but the output uses the file's spelling: asking for "main" prints
// [Main]. A default given to get is printed under the key that was asked for and exits with CliOk.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliFormatTest,
    testing::Values(
        TFormatCase{"LinesAsBeforeWithoutFormat",
                    kUtf8,
                    {"lines", "@FILE", "Main"},
                    CliOk,
                    "k=1\nK=2\nq=say \"hi\" it's $HOME\n"},
        TFormatCase{"LinesSh",
                    kUtf8,
                    {"lines", "--format", "sh", "@FILE", "Main"},
                    CliOk,
                    "k='1'\nK='2'\nq='say \"hi\" it'\\''s $HOME'\n"},
        TFormatCase{"LinesJson",
                    kUtf8,
                    {"lines", "--format", "json", "@FILE", "Main"},
                    CliOk,
                    "{\n  \"k\": [\"1\", \"2\"],\n  \"q\": \"say \\\"hi\\\" it's $HOME\"\n}\n"},
        TFormatCase{"LinesLines",
                    kLegacy,
                    {"lines", "--format", "lines", "@FILE", "stadt"},
                    CliOk,
                    "[Stadt] name = D\xC3\xBCsseldorf\n[Stadt] preis = 5\xE2\x82\xAC\n"},
        TFormatCase{"LinesIni",
                    kUtf8,
                    {"lines", "--format", "ini", "@FILE", "Main"},
                    CliOk,
                    "[Main]\nk=1\nK=2\nq=say \"hi\" it's $HOME\n"},
        TFormatCase{"KeysJson",
                    kUtf8,
                    {"keys", "--format", "json", "@FILE", "Main"},
                    CliOk,
                    "[\"k\", \"K\", \"q\"]\n"},
        TFormatCase{"KeysSh",
                    kUtf8,
                    {"keys", "--format", "sh", "@FILE", "Main"},
                    CliOk,
                    "set -- 'k' 'K' 'q'\n"},
        TFormatCase{"KeysLines",
                    kUtf8,
                    {"keys", "--format", "lines", "@FILE", "Main"},
                    CliOk,
                    "[Main] k\n[Main] K\n[Main] q\n"},
        TFormatCase{"SectionsJson",
                    kLegacy + "[\xC4]\r\n",
                    {"sections", "--format", "json", "@FILE"},
                    CliOk,
                    "[\"Stadt\", \"\xC3\x84\"]\n"},
        TFormatCase{"SectionsSh",
                    "[a b]\n[it's]\n",
                    {"sections", "--format", "sh", "@FILE"},
                    CliOk,
                    "set -- 'a b' 'it'\\''s'\n"},
        TFormatCase{"SectionsIni",
                    "[A]\n[B]\n",
                    {"sections", "--format", "ini", "@FILE"},
                    CliOk,
                    "[A]\n[B]\n"},
        TFormatCase{"GetJson",
                    kUtf8,
                    {"get", "--format", "json", "@FILE", "Main", "q"},
                    CliOk,
                    "\"say \\\"hi\\\" it's $HOME\"\n"},
        TFormatCase{"GetSh",
                    kUtf8,
                    {"get", "--format", "sh", "@FILE", "Main", "q"},
                    CliOk,
                    "q='say \"hi\" it'\\''s $HOME'\n"},
        TFormatCase{"GetLinesWindows1252",
                    kLegacy,
                    {"get", "--format", "lines", "@FILE", "Stadt", "name"},
                    CliOk,
                    "[Stadt] name = D\xC3\xBCsseldorf\n"},
        TFormatCase{"GetIni",
                    kUtf8,
                    {"get", "--format", "ini", "@FILE", "main", "K"},
                    CliOk,
                    "[Main]\nK=2\n"},
        TFormatCase{"GetMissingPrintsNothing",
                    kUtf8,
                    {"get", "--format", "json", "@FILE", "Main", "nope"},
                    CliNotFound,
                    ""},
        TFormatCase{"GetDefault",
                    kUtf8,
                    {"get", "--format", "sh", "@FILE", "Main", "nope", "it's"},
                    CliOk,
                    "nope='it'\\''s'\n"},
        TFormatCase{"NumberTakesNoFormat",
                    kUtf8,
                    {"number", "--format", "json", "@FILE", "Main", "k", "0"},
                    CliError,
                    ""}));

// Runs script in /bin/sh inside dir; its standard output.
std::string RunShell(const TTempDir& dir, const std::string& script) {
    WriteBytes(dir.File("script.sh"), script);
    // Changing into dir first lets the script read out.sh by its bare name, and makes any file a
    // stray touch creates land where StrayFiles looks. Shell errors go into the same result file,
    // so they appear in the failure message and also break the comparison of the output.
    const std::string command =
        "cd '" + dir.Path() + "' && /bin/sh ./script.sh >" + dir.File("result") + " 2>&1";
    // A failed script is recorded but does not end the test; the caller still gets the output
    // written so far.
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir.File("result"));
    return ReadBytes(dir.File("result"));
}

// The files in dir besides the ones the test made.
std::vector<std::string> StrayFiles(const TTempDir& dir) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // These are the files the tests and RunShell write themselves. A test that puts another
        // file into dir has to add its name here, or it will be reported as stray.
        if (name != "doc.ini" && name != "script.sh" && name != "result" && name != "out.sh") {
            stray.push_back(name);
        }
    }
    return stray;
}

// Each value goes wrong in its own way if the quoting fails: the touch commands would leave a file
// behind, ${HOME} would expand, and "'; touch quote; '" would close the quotes and start a
// command. The empty value has to arrive as a set variable. A value added here must fit on one
// line, since the next test writes each as an ini line.
const std::vector<std::string> kHostile = {"it's",
                                           "$(touch dollar)",
                                           "`touch tick`",
                                           "'; touch quote; '",
                                           "\\$x \\\\ \"q\"",
                                           "a\tb\x01z",
                                           "${HOME}",
                                           "*",
                                           "",
                                           "'''",
                                           "\xC3\xA9t\xC3\xA9"};

// Takes values the whole way: from an ini file through dump into out.sh, then through eval in a
// real shell and back out by printf. Equal output shows that the values survived, and an empty
// list of stray files shows that none of the embedded touch commands ran.
TEST(CliShellFormat, EvalRunsNothingAndGivesTheValuesBack) {
    TTempDir dir;
    std::string doc = "[S]\n";
    for (std::size_t i = 0; i < kHostile.size(); ++i)
        doc += "v" + std::to_string(i) + "=" + kHostile[i] + "\n";
    // Section and key names hold commands as well, because they become part of the variable name
    // on the left of the assignment, where quoting cannot protect them.
    doc += "[$(touch name)]\n`touch key`=x\n";
    WriteBytes(dir.File("doc.ini"), doc);
    const TCliResult r = RunInProcess({"dump", "--format", "sh", dir.File("doc.ini")});
    ASSERT_EQ(r.Exit, CliOk) << r.Err;
    WriteBytes(dir.File("out.sh"), r.Out);
    // With set -u a variable missing from out.sh stops the script instead of printing as empty.
    // The double quotes around $(cat out.sh) keep its line breaks and prevent word splitting and
    // file name expansion before eval sees the text.
    std::string script = "set -eu\neval \"$(cat out.sh)\"\n";
    // The "|" after each value makes an empty one visible and keeps neighbours apart. The closing
    // double quote ends the variable name, so v1 and v10 are not confused.
    for (std::size_t i = 0; i < kHostile.size(); ++i)
        script += "printf '%s|' \"$S__v" + std::to_string(i) + "\"\n";
    // "$(touch name)" becomes "__touch_name_" and "`touch key`" becomes "_touch_key_". Joined by
    // "__", that puts four underscores in the middle of the name. Its value is the "x" expected at
    // the end.
    script += "printf '%s|' \"$__touch_name____touch_key_\"\n";
    std::string expected;
    for (const std::string& value : kHostile)
        expected += value + "|";
    EXPECT_EQ(RunShell(dir, script), expected + "x|");
    EXPECT_EQ(StrayFiles(dir), std::vector<std::string>{});
}

// Calls ShellName and AppendShellQuoted directly, without an ini file in between, so that values
// an ini line cannot hold reach the shell too.
TEST(CliShellFormat, QuotingSurvivesLineBreaksAndEveryByte) {
    // Values read from a file hold no line breaks; the quoting itself takes them too.
    TTempDir dir;
    std::vector<std::string> values = kHostile;
    // The value ends in a line break on purpose. $(cat out.sh) strips line breaks only from the
    // end of the whole text, and this one is inside the quotes, so it has to survive.
    values.push_back("line\nbreak\r\n");
    std::string all;
    // Starts at 1 because a shell variable cannot hold a zero byte. The counter is an int since an
    // unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    values.push_back(all);
    std::string assignments;
    std::string script = "set -eu\neval \"$(cat out.sh)\"\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A shell assignment allows no space around "=". AppendShellQuoted adds the surrounding
        // quotes itself, so nothing else is put around the value.
        assignments += ShellName("v" + std::to_string(i)) + "=";
        AppendShellQuoted(assignments, values[i]);
        assignments += "\n";
        script += "printf '%s|' \"$v" + std::to_string(i) + "\"\n";
    }
    WriteBytes(dir.File("out.sh"), assignments);
    std::string expected;
    for (const std::string& value : values)
        expected += value + "|";
    EXPECT_EQ(RunShell(dir, script), expected);
    EXPECT_EQ(StrayFiles(dir), std::vector<std::string>{});
}

// Letters, digits and "_" are kept and each other byte becomes "_", so "é" with its two bytes
// gives "__" and "$(x)" gives "__x_". A leading digit gets a "_" in front, and the empty text
// becomes "_", as a shell name can neither start with a digit nor be empty. Different texts can
// end up with the same name: "a b" and "a_b" both give "a_b".
TEST(CliShellFormat, NamesMapToShellNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"port", "port"}, {"_x9", "_x9"},     {"9lives", "_9lives"}, {"a-b.c", "a_b_c"},
        {"", "_"},        {"\xC3\xA9", "__"}, {"a b", "a_b"},        {"$(x)", "__x_"}};
    for (const auto& [text, name] : cases)
        EXPECT_EQ(ShellName(text), name) << text;
}

}  // namespace

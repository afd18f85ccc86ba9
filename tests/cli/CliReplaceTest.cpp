// The replace command, in-process: what it prints on each stream, its exit status and the file
// afterwards (the layout kept), over the shared sample document and a Windows-1252 one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"

namespace {

// Runs replace in-process over a table of documents and compares exit status, standard output,
// standard error and the file's bytes with exact expectations. Rows on the shared sample document
// build their expected file with a small text helper that swaps one passage, so a row shows just
// what should differ and the rest must stay byte for byte. Each row gets its own folder with one
// document, and its name serves both as the test's name and in failure messages.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // First match only, and case counts: "k=1" does not hit "K=1". In nested calls the inner
    // result is searched next, so an inner replacement must not bring in the outer passage ahead
    // of the intended one.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The passage has to occur in the text: the check above does not stop the function, and
    // replace at npos throws std::out_of_range.
    return text.replace(at, from.size(), to);
}

// A Windows-1252 document: "café" in one byte a letter.
const std::string kSingleByte = "[Caf\xE9]\r\nname=caf\xE9\r\n";

struct TReplaceRun {
    // Becomes the last part of the test name, so it must be unique in the table and made of ASCII
    // letters, digits or underscores, as googletest demands.
    const char* Name;
    // Full command line from the command word on; "@FILE" stands for the path of doc.ini in the
    // row's folder.
    std::vector<std::string> Args;
    std::string Before;
    int Exit;
    // Empty unless the row is a dry run that finds something: the change lines go here, the count
    // does not.
    std::string Out;
    // Not only for errors: a successful run reports its count here, "1 replacement" in the
    // singular and "0 replacements" in the plural.
    std::string Err;
    std::string After;  // the file afterwards
};

void PrintTo(const TReplaceRun& c, std::ostream* os) {
    *os << c.Name;
}

class CliReplaceTest : public testing::TestWithParam<TReplaceRun> {};

TEST_P(CliReplaceTest, PrintsCountsAndWritesOnlyWhatChanged) {
    const TReplaceRun& c = GetParam();
    TTempDir dir;
    const std::string file = dir.File("doc.ini");
    WriteBytes(file, c.Before);
    // One run per row, after the document is in place; the expanded path matters because the
    // command opens a real file.
    const TCliResult r = RunInProcess(ExpandArgs(c.Args, dir));
    EXPECT_EQ(r.Exit, c.Exit);
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_EQ(r.Err, c.Err);
    // Compared as bytes, so a changed line ending or a letter turned from \xE9 into \xC3\xA9 fails
    // the row.
    EXPECT_EQ(ReadBytes(file), c.After);
}

// Without --in, section names, keys and values are all searched, and case is ignored unless --case
// is given. The count is of matches, not entries: "two twofold two" with --word gives 2. In
// DryRun, "a" to "@" hits [a], ka and va, hence 3, and the lines still name the entry by its old
// section and key. In SingleByteShownAsUtf8, "f.$" matches "f\xE9" and the lines come out in
// UTF-8. KeyCollision and RefusedWord expect an untouched file. The last row runs set, to check
// that it rejects an option of replace.
INSTANTIATE_TEST_SUITE_P(
    Runs, CliReplaceTest,
    testing::Values(
        // Of the sections "Main" and "main" the last is searched, as lookups find it.
        TReplaceRun{"Values",
                    {"replace", "--in", "values", "@FILE", "1", "one"},
                    kDoc,
                    0,
                    "",
                    "1 replacement\n",
                    Replaced(kDoc, "k=1\n", "k=one\n")},
        TReplaceRun{"KeepsSpacing",
                    {"replace", "@FILE", "TWO", "2"},
                    "; c\r\n[s]\r\n  k  =  two words  \r\n",
                    0,
                    "",
                    "1 replacement\n",
                    "; c\r\n[s]\r\n  k  =  2 words\r\n"},
        TReplaceRun{"SectionInPlace",
                    {"replace", "--in", "sections", "@FILE", "Empty", "Vacant"},
                    kDoc,
                    0,
                    "",
                    "1 replacement\n",
                    Replaced(kDoc, "[Empty]", "[Vacant]")},
        TReplaceRun{"CaseRespected",
                    {"replace", "--case", "--in", "keys", "@FILE", "k", "key"},
                    kDoc,
                    0,
                    "",
                    "1 replacement\n",
                    Replaced(kDoc, "k=1", "key=1")},
        TReplaceRun{"WholeWord",
                    {"replace", "--word", "@FILE", "two", "2"},
                    "[s]\nk=two twofold two\n",
                    0,
                    "",
                    "2 replacements\n",
                    "[s]\nk=2 twofold 2\n"},
        TReplaceRun{"WholeWordNone",
                    {"replace", "--word", "@FILE", "wor", "x"},
                    kDoc,
                    0,
                    "",
                    "0 replacements\n",
                    kDoc},
        TReplaceRun{
            "RegexCaptures",
            {"replace", "--regex", "--in", "keys", "@FILE", "^(\\w)$", "\\1\\1"},
            kDoc,
            0,
            "",
            "3 replacements\n",
            Replaced(Replaced(Replaced(kDoc, "k=1", "kk=1"), "K=2", "KK=2"), "A=last", "AA=last")},
        TReplaceRun{
            "NoneFound", {"replace", "@FILE", "zzz", "y"}, kDoc, 0, "", "0 replacements\n", kDoc},
        TReplaceRun{"DryRun",
                    {"replace", "--dry-run", "@FILE", "a", "@"},
                    "[a]\nka=va\nk=v\n",
                    0,
                    "[a]: a -> @\n[a] ka: ka -> k@\n[a] ka: va -> v@\n",
                    "3 replacements\n",
                    "[a]\nka=va\nk=v\n"},
        TReplaceRun{"SingleByteShownAsUtf8",
                    {"replace", "--dry-run", "--regex", "@FILE", "f.$", "f\xC3\xA8"},
                    kSingleByte,
                    0,
                    "[Caf\xC3\xA9]: Caf\xC3\xA9 -> Caf\xC3\xA8\n"
                    "[Caf\xC3\xA9] name: caf\xC3\xA9 -> caf\xC3\xA8\n",
                    "2 replacements\n",
                    kSingleByte},
        TReplaceRun{"SingleByteStaysSingleByte",
                    {"replace", "--in", "values", "@FILE", "caf\xC3\xA9", "th\xC3\xA9"},
                    kSingleByte,
                    0,
                    "",
                    "1 replacement\n",
                    "[Caf\xE9]\r\nname=th\xE9\r\n"},
        TReplaceRun{"BadPattern",
                    {"replace", "--regex", "@FILE", "a(b", "x"},
                    kDoc,
                    2,
                    "",
                    "dazirever-cli: Invalid regular expression 'a(b': unmatched parenthesis at "
                    "position 2\n",
                    kDoc},
        TReplaceRun{"RefusedWord",
                    {"replace", "--in", "keys", "@FILE", "b", "[b"},
                    "[s]\na=1\nb=2\n",
                    2,
                    "",
                    "dazirever-cli: Cannot replace in key 'b' in section [s]: '[b' cannot be "
                    "stored (a key starting with '[' can read back as a section header)\n",
                    "[s]\na=1\nb=2\n"},
        TReplaceRun{"KeyCollision",
                    {"replace", "@FILE", "a", "b"},
                    "[s]\na=1\nb=2\n",
                    2,
                    "",
                    "dazirever-cli: Cannot replace in key 'a' in section [s]: 'b' is a key of "
                    "that section already\n",
                    "[s]\na=1\nb=2\n"},
        TReplaceRun{"UnknownPlace",
                    {"replace", "--in", "values,names", "@FILE", "a", "b"},
                    kDoc,
                    2,
                    "",
                    "dazirever-cli: --in takes sections, keys and values separated by commas, not "
                    "'values,names' (see dazirever-cli --help)\n",
                    kDoc},
        TReplaceRun{"MissingReplacement",
                    {"replace", "@FILE", "a"},
                    kDoc,
                    2,
                    "",
                    "dazirever-cli: replace takes [OPT] FILE FIND REPLACEMENT (see dazirever-cli "
                    "--help)\n",
                    kDoc},
        TReplaceRun{"OptionOfAnotherCommand",
                    {"set", "--regex", "@FILE", "a", "b", "c"},
                    kDoc,
                    2,
                    "",
                    "dazirever-cli: set does not take --regex (see dazirever-cli --help)\n",
                    kDoc}),
    [](const testing::TestParamInfo<TReplaceRun>& param) { return std::string(param.param.Name); });

}  // namespace

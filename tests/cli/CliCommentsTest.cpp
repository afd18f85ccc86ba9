// enable, disable and comments: the line the document's lookups find changes in place and no
// other byte does; nothing to act on is exit 1 with a message, the file as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"

namespace {

const std::string kPhp =
    "[PHP]\n"
    "; Maximum execution time\n"
    ";   in seconds\n"
    "max_execution_time = 30\n"
    "\n"
    ";extension=bz2\n"
    ";extension=curl\n"
    "extension=ffi\n"
    "; Dates\n"
    "[Date]\n"
    ";date.timezone =\n";

const std::string kMyCnf =
    "[mysqld]\n"
    "# port = 3306\n"
    "user\t\t= mysql\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct TCase {
    std::vector<std::string> Args;
    std::string Before;
    int Exit;
    std::string After;  // the file afterwards
    std::string Out;
    std::string Err;
    std::string Script = {};
};

TEST(CliComments, ActOnTheirOneLine) {
    const std::vector<TCase> cases = {
        {{"enable", "@FILE", "PHP", "extension"},
         kPhp,
         CliOk,
         Replaced(kPhp, ";extension=curl", "extension=curl"),
         "",
         ""},
        {{"enable", "@FILE", "php", "EXTENSION", "bz2"},
         kPhp,
         CliOk,
         Replaced(kPhp, ";extension=bz2", "extension=bz2"),
         "",
         ""},
        {{"enable", "@FILE", "PHP", "extension", "gd"},
         kPhp,
         CliNotFound,
         kPhp,
         "",
         "dazirever-cli: no commented-out line of key 'extension' with value 'gd' in section "
         "'PHP'\n"},
        {{"enable", "@FILE", "PHP", "max_execution_time"},
         kPhp,
         CliNotFound,
         kPhp,
         "",
         "dazirever-cli: no commented-out line of key 'max_execution_time' in section 'PHP'\n"},
        {{"enable", "@FILE", "Nope", "k"},
         kPhp,
         CliNotFound,
         kPhp,
         "",
         "dazirever-cli: section 'Nope' not found\n"},
        // The layout is kept even when the editor's format is asked for.
        {{"enable", "--editor-format", "@FILE", "Date", "date.timezone"},
         kPhp,
         CliOk,
         Replaced(kPhp, ";date.timezone", "date.timezone"),
         "",
         ""},
        // The last line of the key, in the style of the nearest commented-out line.
        {{"disable", "@FILE", "PHP", "extension"},
         kPhp,
         CliOk,
         Replaced(kPhp, "extension=ffi", ";extension=ffi"),
         "",
         ""},
        {{"disable", "@FILE", "PHP", "extension=bz2"},
         kPhp,
         CliNotFound,
         kPhp,
         "",
         "dazirever-cli: key 'extension=bz2' not found in section 'PHP'\n"},
        {{"enable", "--hash-comments", "@FILE", "mysqld", "port"},
         kMyCnf,
         CliOk,
         Replaced(kMyCnf, "# port", "port"),
         "",
         ""},
        // Without --hash-comments "# port" is a key of its own.
        {{"enable", "@FILE", "mysqld", "port"},
         kMyCnf,
         CliNotFound,
         kMyCnf,
         "",
         "dazirever-cli: no commented-out line of key 'port' in section 'mysqld'\n"},
        {{"disable", "--hash-comments", "@FILE", "mysqld", "user"},
         kMyCnf,
         CliOk,
         Replaced(kMyCnf, "user", "# user"),
         "",
         ""},
        {{"comments", "@FILE", "PHP", "max_execution_time"},
         kPhp,
         CliOk,
         kPhp,
         "Maximum execution time\n  in seconds\n",
         ""},
        {{"comments", "@FILE", "Date"}, kPhp, CliOk, kPhp, "Dates\n", ""},
        // Commented-out lines are not comments of the line below them.
        {{"comments", "@FILE", "PHP", "extension"}, kPhp, CliOk, kPhp, "", ""},
        {{"comments", "@FILE", "PHP", "nokey"},
         kPhp,
         CliNotFound,
         kPhp,
         "",
         "dazirever-cli: key 'nokey' not found in section 'PHP'\n"},
        // A batch names the value: the empty one here.
        {{"batch", "@FILE"},
         kPhp,
         CliOk,
         Replaced(Replaced(kPhp, ";date.timezone", "date.timezone"), "extension=ffi",
                  ";extension=ffi"),
         "Maximum execution time\n  in seconds\n",
         "",
         "enable\tDate\tdate.timezone\t\ndisable\tPHP\textension\n"
         "comments\tPHP\tmax_execution_time\n"},
        // Words are converted to a Windows-1252 file's bytes, the optional value too.
        {{"enable", "@FILE", "Stadt", "name", "D\xC3\xBCsseldorf"},
         "[Stadt]\n;name=D\xFCsseldorf\n;name=K\xF6ln\n",
         CliOk,
         "[Stadt]\nname=D\xFCsseldorf\n;name=K\xF6ln\n",
         "",
         ""},
    };
    for (const TCase& c : cases) {
        TTempDir dir;
        const std::string file = dir.File("doc.ini");
        WriteBytes(file, c.Before);
        const TCliResult r = RunInProcess(ExpandArgs(c.Args, dir), c.Script);
        const std::string name = c.Args[0] + " " + c.Args.back();
        EXPECT_EQ(r.Exit, c.Exit) << name << r.Err;
        EXPECT_EQ(ReadBytes(file), c.After) << name;
        EXPECT_EQ(r.Out, c.Out) << name;
        EXPECT_EQ(r.Err, c.Err) << name;
    }
}

}  // namespace

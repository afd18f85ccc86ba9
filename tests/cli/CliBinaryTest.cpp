// The real dazirever-cli executable end to end: arguments, standard input, standard output and
// error, exit status, and the file afterwards.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CliTestSupport.h"

using namespace std::string_literals;

namespace {

const std::string kExe = DAZ_CLI_EXE;
const std::string kData = DAZ_CLI_DATA;

// Quotes text for the shell as one word.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

class CliBinaryTest : public testing::Test {
protected:
    // Runs the executable with stdin from stdinFile (or nothing) and stdout to stdoutPath (or a
    // file in the scratch folder).
    TCliResult Exec(const std::vector<std::string>& args, const std::string& stdinFile = "",
                    const std::string& stdoutPath = "") {
        std::string command = Quote(kExe);
        for (const std::string& arg : ExpandArgs(args, Dir))
            command += " " + Quote(arg);
        const std::string outPath = stdoutPath.empty() ? Dir.File("stdout") : stdoutPath;
        command += " <" + Quote(stdinFile.empty() ? "/dev/null" : stdinFile);
        command += " >" + Quote(outPath) + " 2>" + Quote(Dir.File("stderr"));
        const int status = std::system(command.c_str());
        TCliResult result;
        result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = stdoutPath.empty() ? ReadBytes(outPath) : "";
        result.Err = ReadBytes(Dir.File("stderr"));
        return result;
    }

    TTempDir Dir;
    const std::string File = Dir.File("doc.ini");
};

TEST_F(CliBinaryTest, ExitStatusesAndStreams) {
    WriteBytes(File, kDoc);
    struct TCase {
        std::vector<std::string> Args;
        int Exit;
        std::string Out;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {{"get", "@FILE", "MAIN", "a"}, 0, "last\n", ""},
        {{"get", "@FILE", "Main", "missing"}, 1, "", ""},
        {{"get", "@FILE", "Main", "missing", "dflt"}, 0, "dflt\n", ""},
        {{"sections", "@FILE"}, 0, "Main\nEmpty\nDup\nmain\n", ""},
        {{"cat", "@FILE"}, 0, kNormal, ""},
        {{}, 2, "", "dazirever-cli: no command given (see dazirever-cli --help)\n"},
        {{"set", "@FILE", "S"},
         2,
         "",
         "dazirever-cli: set takes [OPT] FILE SECTION KEY VALUE (see dazirever-cli --help)\n"},
        {{"set", "@DIR/missing/x.ini", "S", "K", "V"},
         2,
         "",
         "dazirever-cli: Cannot create file " + Dir.File("missing/x.ini") + "\n"},
    };
    for (const TCase& c : cases) {
        const TCliResult r = Exec(c.Args);
        const std::string name = c.Args.empty() ? "(none)" : c.Args[0];
        EXPECT_EQ(r.Exit, c.Exit) << name;
        EXPECT_EQ(r.Out, c.Out) << name;
        EXPECT_EQ(r.Err, c.Err) << name;
    }
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(CliBinaryTest, HelpGoesToStandardOutput) {
    const TCliResult r = Exec({"--help"});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out.rfind("Usage: dazirever-cli", 0), 0U);
    EXPECT_EQ(r.Err, "");
}

TEST_F(CliBinaryTest, CatPassesEveryByteThrough) {
    const TCliResult r = Exec({"cat", kData + "/bom_nul_and_high_bytes.ini"});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, "\xEF\xBB\xBF[Sect\xE9]\r\nk\xFF=v\x80\0x\r\n\r\n"s);
}

TEST_F(CliBinaryTest, BatchFromAWindowsScriptWithEscapes) {
    WriteBytes(File, ReadBytes(kData + "/bom_nul_and_high_bytes.ini"));
    const TCliResult r =
        Exec({"batch", "--backup", "@FILE"}, kData + "/crlf_script_with_escapes.batch");
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out,
              "Sect\xE9\n"
              "k\xFF=v\x80\\x00x\n"
              "v\x80\\x00x\n"
              "C:\\\\dir\\tname\\x00end\n"
              "1\n");
    EXPECT_EQ(ReadBytes(File),
              "\xEF\xBB\xBF[Sect\xE9]\r\nk\xFF=v\x80\0x\r\n\r\n"
              "[New]\r\npath=C:\\dir\tname\0end\r\non=1\r\n\r\n"s);
    EXPECT_EQ(ReadBytes(File + ".bak"), ReadBytes(kData + "/bom_nul_and_high_bytes.ini"));
}

TEST_F(CliBinaryTest, AFullStandardOutputIsAnError) {
    WriteBytes(File, kDoc);
    const TCliResult r = Exec({"cat", "@FILE"}, "", "/dev/full");
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Err, "dazirever-cli: cannot write to standard output\n");
}

}  // namespace

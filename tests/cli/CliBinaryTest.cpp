// The real dazirever-cli executable end to end: arguments, standard input, standard output and
// error, exit status, and the file afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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
        // A single quote can't stand inside single quotes, so the quoted part is closed, an
        // escaped quote added and a new part opened: it's becomes 'it'\''s'.
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Starts the program through the shell, so that redirection, exit status and streams are those a
// user gets. Standard error is always caught in the scratch folder.
class CliBinaryTest : public testing::Test {
protected:
    // Runs the executable with stdin from stdinFile (or nothing) and stdout to stdoutPath (or a
    // file in the scratch folder).
    TCliResult Exec(const std::vector<std::string>& args, const std::string& stdinFile = "",
                    const std::string& stdoutPath = "") {
        // Each argument is quoted separately, so empty ones and those with blanks reach the
        // program as single words.
        std::string command = Quote(kExe);
        for (const std::string& arg : ExpandArgs(args, Dir))
            command += " " + Quote(arg);
        const std::string outPath = stdoutPath.empty() ? Dir.File("stdout") : stdoutPath;
        command += " <" + Quote(stdinFile.empty() ? "/dev/null" : stdinFile);
        command += " >" + Quote(outPath) + " 2>" + Quote(Dir.File("stderr"));
        const int status = std::system(command.c_str());
        TCliResult result;
        // system() returns a wait status, not the exit status. The -1 stands for a shell that
        // didn't exit normally and can't equal an expected status.
        result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A target given by the caller is not read back: /dev/full, for one, yields zero bytes
        // without end.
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
    // Status 1 means that the key is missing and no default was given, with no message; 2 is an
    // error with one. A default turns the missing key into a 0.
    const std::vector<TCase> cases = {
        {{"get", "@FILE", "MAIN", "a"}, 0, "last\n", ""},
        {{"get", "@FILE", "Main", "missing"}, 1, "", ""},
        {{"get", "@FILE", "Main", "missing", "dflt"}, 0, "dflt\n", ""},
        {{"sections", "@FILE"}, 0, "Main\nEmpty\nDup\nmain\n", ""},
        {{"cat", "@FILE"}, 0, kDoc, ""},
        {{"cat", "--editor-format", "@FILE"}, 0, kNormal, ""},
        {{}, 2, "", "dazirever-cli: no command given (see dazirever-cli --help)\n"},
        {{"set", "@FILE", "S"},
         2,
         "",
         "dazirever-cli: set takes [OPT] FILE SECTION KEY VALUE [KEY VALUE]... (see dazirever-cli "
         "--help)\n"},
        {{"set", "@DIR/missing/x.ini", "S", "K", "V"},
         2,
         "",
         "dazirever-cli: Cannot create file " + Dir.File("missing/x.ini") +
             ": No such file or directory\n"},
    };
    for (const TCase& c : cases) {
        const TCliResult r = Exec(c.Args);
        const std::string name = c.Args.empty() ? "(none)" : c.Args[0];
        EXPECT_EQ(r.Exit, c.Exit) << name;
        EXPECT_EQ(r.Out, c.Out) << name;
        EXPECT_EQ(r.Err, c.Err) << name;
    }
    // The failing set commands must leave the document as it was, just like the reading ones.
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(CliBinaryTest, HelpGoesToStandardOutput) {
    const TCliResult r = Exec({"--help"});
    EXPECT_EQ(r.Exit, 0);
    // With a start position of 0, rfind can only match at the very beginning, so this asks whether
    // the output starts with the usage line.
    EXPECT_EQ(r.Out.rfind("Usage: dazirever-cli", 0), 0U);
    EXPECT_EQ(r.Err, "");
}

TEST_F(CliBinaryTest, CatPassesEveryByteThrough) {
    const TCliResult r = Exec({"cat", kData + "/bom_nul_and_high_bytes.ini"});
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out, ReadBytes(kData + "/bom_nul_and_high_bytes.ini"));
    const TCliResult editor =
        Exec({"cat", "--editor-format", kData + "/bom_nul_and_high_bytes.ini"});
    EXPECT_EQ(editor.Exit, 0);
    // The s suffix is needed because the value contains a NUL; without it the expected text would
    // end there.
    EXPECT_EQ(editor.Out, "\xEF\xBB\xBF[Sect\xE9]\r\nk\xFF=v\x80\0x\r\n\r\n"s);
}

TEST_F(CliBinaryTest, BatchFromAWindowsScriptWithEscapes) {
    WriteBytes(File, ReadBytes(kData + "/bom_nul_and_high_bytes.ini"));
    // The script's words are bytes of that Windows-1252 file, not UTF-8: --raw takes them so.
    const TCliResult r = Exec({"batch", "--raw", "--backup", "--editor-format", "@FILE"},
                              kData + "/crlf_script_with_escapes.batch");
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    // Printed values have NUL, TAB and backslash escaped while the high bytes stay raw, so each
    // value fits on one line.
    EXPECT_EQ(r.Out,
              "Sect\xE9\n"
              "k\xFF=v\x80\\x00x\n"
              "v\x80\\x00x\n"
              "C:\\\\dir\\tname\\x00end\n"
              "1\n");
    // The file gets the decoded bytes: one backslash, a real TAB and a real NUL, where the printed
    // form has escapes.
    EXPECT_EQ(ReadBytes(File),
              "\xEF\xBB\xBF[Sect\xE9]\r\nk\xFF=v\x80\0x\r\n\r\n"
              "[New]\r\npath=C:\\dir\tname\0end\r\non=1\r\n\r\n"s);
    EXPECT_EQ(ReadBytes(File + ".bak"), ReadBytes(kData + "/bom_nul_and_high_bytes.ini"));
}

// Runs a shell script with $CLI the executable and $DIR the scratch folder; its exit status.
int RunShell(const std::string& script, const TTempDir& dir) {
    // The variables are exported and used in double quotes by the scripts, so a folder name with
    // blanks stays one word.
    const std::string command =
        "CLI=" + Quote(kExe) + " DIR=" + Quote(dir.Path()) + "; export CLI DIR; " + script;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CliBinaryTest, StandardInputAndOutputAsFileAndTarget) {
    WriteBytes(File, "[S]\na=1\n");
    // Saving keeps the file's LF layout.
    const std::string expected = "[S]\na=1\nb=2\n";
    // FILE "-": the document from standard input, the result on standard output.
    EXPECT_EQ(RunShell("\"$CLI\" set - S b 2 <\"$DIR/doc.ini\" >\"$DIR/got\"", Dir), 0);
    EXPECT_EQ(ReadBytes(Dir.File("got")), expected);
    EXPECT_EQ(RunShell("\"$CLI\" get - S a <\"$DIR/doc.ini\" >\"$DIR/got\"", Dir), 0);
    EXPECT_EQ(ReadBytes(Dir.File("got")), "1\n");
    // --output -: standard output, FILE untouched.
    EXPECT_EQ(RunShell("\"$CLI\" set --output - \"$DIR/doc.ini\" S b 2 >\"$DIR/got\"", Dir), 0);
    EXPECT_EQ(ReadBytes(Dir.File("got")), expected);
    EXPECT_EQ(ReadBytes(File), "[S]\na=1\n");
    // Nothing deleted: the stream still gets the document.
    EXPECT_EQ(RunShell("\"$CLI\" del - S none <\"$DIR/doc.ini\" >\"$DIR/got\"", Dir), 0);
    // The exit status is 0 as well, so a pipeline doesn't lose its text or stop because the key
    // was missing.
    EXPECT_EQ(ReadBytes(Dir.File("got")), "[S]\na=1\n");
}

TEST_F(CliBinaryTest, AnAppendingRedirectKeepsAppending) {
    WriteBytes(File, "[S]\na=1\n");
    for (const std::string target : {"-", "/dev/stdout", "/proc/self/fd/1", "@LINK"}) {
        const std::string log = Dir.File("log");
        // Written anew for each target, so that one pass can't hide a loss in the next. Opening
        // the log by its name and truncating it would drop this line.
        WriteBytes(log, "earlier line\n");
        std::string name = target;
        if (target == "@LINK") {
            // A link of the user's own to /dev/stdout counts the same.
            std::filesystem::remove(Dir.File("link"));
            // create_symlink throws if the name is taken, so the old link is removed first.
            std::filesystem::create_symlink("/dev/stdout", Dir.File("link"));
            name = Dir.File("link");
        }
        EXPECT_EQ(RunShell("\"$CLI\" set --output " + Quote(name) +
                               " \"$DIR/doc.ini\" S b 2 >>\"$DIR/log\"",
                           Dir),
                  0)
            << target;
        EXPECT_EQ(ReadBytes(log), "earlier line\n[S]\na=1\nb=2\n") << target;
    }
    EXPECT_EQ(ReadBytes(File), "[S]\na=1\n");
}

TEST_F(CliBinaryTest, APipeAndAFifoAreWrittenDirectly) {
    WriteBytes(File, "[S]\na=1\n");
    // Saving keeps the file's LF layout.
    const std::string expected = "[S]\na=1\nb=2\n";
    // A pipeline returns the status of its last command, here cat, so the program's own status is
    // saved to a file inside the braces.
    EXPECT_EQ(RunShell("{ \"$CLI\" set --output /dev/stdout \"$DIR/doc.ini\" S b 2; "
                       "echo $? >\"$DIR/status\"; } | cat >\"$DIR/got\"",
                       Dir),
              0);
    EXPECT_EQ(ReadBytes(Dir.File("status")), "0\n");
    EXPECT_EQ(ReadBytes(Dir.File("got")), expected);

    // The FIFO has a folder to itself, so the count below can expect exactly one entry.
    std::filesystem::create_directory(Dir.File("fifo-dir"));
    ASSERT_EQ(mkfifo(Dir.File("fifo-dir/fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until it has a reader, so cat is started in the background
    // first. The wait lets cat finish before got is compared, and s keeps the program's status,
    // which wait would overwrite.
    EXPECT_EQ(RunShell("cat \"$DIR/fifo-dir/fifo\" >\"$DIR/got\" & "
                       "\"$CLI\" set --output \"$DIR/fifo-dir/fifo\" \"$DIR/doc.ini\" S b 2; "
                       "s=$?; wait; exit $s",
                       Dir),
              0);
    EXPECT_EQ(ReadBytes(Dir.File("got")), expected);
    // No temporary file beside the FIFO, and the FIFO is still one.
    EXPECT_EQ(CountEntries(Dir.File("fifo-dir")), 1);
    EXPECT_TRUE(std::filesystem::is_fifo(Dir.File("fifo-dir/fifo")));
    EXPECT_EQ(RunShell("\"$CLI\" set --output /dev/null \"$DIR/doc.ini\" S b 2", Dir), 0);
}

TEST_F(CliBinaryTest, AFullStandardOutputIsAnError) {
    WriteBytes(File, kDoc);
    // Writes to /dev/full fail for lack of space, so the program has to notice the failed output
    // and not end with 0.
    const TCliResult r = Exec({"cat", "@FILE"}, "", "/dev/full");
    EXPECT_EQ(r.Exit, 2);
    EXPECT_EQ(r.Err, "dazirever-cli: cannot write to standard output\n");
}

}  // namespace

// `dazirever-cli batch`: commands from standard input on one document, checked before anything
// runs, saved once at the end when something changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"
#include "support/FileSizeLimit.h"

namespace {

// Gives each test its own folder with kDoc as doc.ini, and runs the batch inside the test process,
// with the script as its standard input.
class BatchTest : public testing::Test {
protected:
    void SetUp() override { WriteBytes(File, kDoc); }

    // The options go between the command and FILE. Names such as @OUT are turned into paths of the
    // scratch folder by ExpandArgs, so a test can name a target without knowing the folder.
    TCliResult Batch(const std::string& script, const std::vector<std::string>& options = {}) {
        // The editor's format; keep-layout batches are checked in CliKeepLayoutTest.cpp.
        std::vector<std::string> args = {"batch", "--editor-format"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("@FILE");
        return RunInProcess(ExpandArgs(args, Dir), script);
    }

    // Must stay the first member: File and Out are built from it, and members are initialized in
    // the order of their declaration.
    TTempDir Dir;
    const std::string File = Dir.File("doc.ini");
    const std::string Out = Dir.File("out.ini");
};

struct TBatchCase {
    // Becomes the last part of the gtest name, so it must be unique and hold only letters, digits
    // and underscores.
    std::string Name;
    std::string Script;
    std::string Printed;
    std::string After;  // the file afterwards
};

// Uses WithParamInterface because BatchTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class BatchRunTest : public BatchTest, public testing::WithParamInterface<TBatchCase> {};

TEST_P(BatchRunTest, PrintsAndSaves) {
    const TCliResult r = Batch(GetParam().Script);
    EXPECT_EQ(r.Exit, CliOk);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, GetParam().Printed);
    EXPECT_EQ(ReadBytes(File), GetParam().After);
}

// Reads take the last match in any letter case, so number Dup k finds K=2 and prints 2. The
// default is printed only for a missing key, and an empty default gives an empty line. A flag is
// on for a number other than 0, so 0x1F prints 1. An unchanged document isn't written at the end
// and keeps its bytes, while an explicit save writes it in the editor's format even without a
// change.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BatchRunTest,
    testing::Values(
        TBatchCase{"ReadOnlyLeavesTheFile",
                   "sections\nkeys\tDup\nlines\tdup\nget\tMain\tb\t-\n"
                   "get\tMain\tnope\tdefault\\tvalue\nget\tMain\tnope\t\n",
                   "Main\nEmpty\nDup\nmain\nk\nK\n\n\nk=1\nK=2\nnoequals\n=x\n"
                   "-\ndefault\\tvalue\n\n",
                   kDoc},
        TBatchCase{"NumbersAndFlags",
                   "setnumber\tS\tN\t-5\nnumber\tS\tN\t0\nsetflag\tS\tF\t1\nflag\tS\tF\t0\n"
                   "set\tS\tH\t0x1F\nnumber\tS\tH\t0\nnumber\tDup\tk\t-7\nnumber\tS\tnone\t-7\n"
                   "flag\tS\tnone\t1\nflag\tS\tH\t0\nsetflag\tS\tF\t0\nflag\tS\tF\t1\n"
                   "setnumber\tS\tX\t$FFFFFFFF\n",
                   "-5\n1\n31\n2\n-7\n1\n1\n0\n",
                   kNormal + "[S]\r\nN=-5\r\nF=0\r\nH=0x1F\r\nX=-1\r\n\r\n"},
        TBatchCase{"EscapesBothWays",
                   "set\tS\\x01T\tK\\\\\ta\\tb\\\\c\\x01\\x7f\\xC3\\xA9next\n"
                   "get\tS\\x01T\tK\\\\\t\nlines\tS\\x01T\nkeys\tS\\x01T\nsections\n"
                   "get\tS\\x01T\tnone\t\\r\\n\n",
                   "a\\tb\\\\c\\x01\\x7F\xC3\xA9next\n"
                   "K\\\\=a\\tb\\\\c\\x01\\x7F\xC3\xA9next\nK\\\\\n"
                   "Main\nEmpty\nDup\nmain\nS\\x01T\n\\r\\n\n",
                   kNormal + "[S\x01T]\r\nK\\=a\tb\\c\x01\x7F\xC3\xA9next\r\n\r\n"},
        TBatchCase{"CatIsRawAsItStandsAtThatPoint", "cat\nset\tS\tK\ta\\tb\nerase\tDup\ncat\n",
                   kNormal + kMain + kEmpty + kLast + "[S]\r\nK=a\tb\r\n\r\n",
                   kMain + kEmpty + kLast + "[S]\r\nK=a\tb\r\n\r\n"},
        TBatchCase{"DeleteLastMatchesThenErase",
                   "del\tDup\tK\ndel\tDup\tK\ndel\tDup\tK\nerase\tmain\nerase\tMAIN\n", "",
                   kEmpty + "[Dup]\r\nnoequals\r\n=x\r\n\r\n"},
        TBatchCase{"NothingChangedNothingWritten",
                   "del\tMain\tmissing\nerase\tNope\nget\tMain\tA\t\nflag\tS\tK\t1\n", "last\n1\n",
                   kDoc},
        TBatchCase{"EmptyScript", "", "", kDoc}, TBatchCase{"OnlyEmptyLines", "\n\r\n\n", "", kDoc},
        TBatchCase{"CrLfLinesAndNoFinalBreak", "\r\nset\tS\tK\tv\r\n\r\nget\tS\tK\t\r\nget\tS\tK\t",
                   "v\nv\n", kNormal + "[S]\r\nK=v\r\n\r\n"},
        TBatchCase{"SaveThenNoChange", "set\tS\tK\tv\nsave\ndel\tS\tmissing\nget\tS\tK\t\n", "v\n",
                   kNormal + "[S]\r\nK=v\r\n\r\n"},
        TBatchCase{"ChangeAfterSaveIsSavedAtTheEnd", "set\tS\tK\tv\nsave\nset\tS\tK\tw\n", "",
                   kNormal + "[S]\r\nK=w\r\n\r\n"},
        TBatchCase{"SaveWithoutChangesNormalizes", "save\n", "", kNormal}),
    [](const testing::TestParamInfo<TBatchCase>& param) { return param.param.Name; });

TEST_F(BatchTest, TheWholeScriptIsCheckedBeforeAnythingRuns) {
    struct TCase {
        std::string Script;
        std::string Message;
    };
    // The fault is on the last line each time, after lines that would print, change or save if
    // they were run as they are read.
    const std::vector<TCase> cases = {
        {"get\tMain\tA\t\nset\tS\tK\tv\nsave\nfrob\n", "line 4: unknown command 'frob'"},
        {"set\tS\tK\tv\nsave\n\nset\tS\tK\n",
         "line 4: 'set' takes 3 words after it (S K V), found 2"},
        {"cat\nset\tS\tK\tbad\\escape\n", "line 2: word 4: unknown escape '\\e'"},
        {"erase\tMain\nsetflag\tS\tK\tyes\n",
         "line 2: 'setflag' needs 0 or 1 as its last word, found 'yes'"},
    };
    for (const TCase& c : cases) {
        // The second set of options adds the other two files a run could leave behind, the output
        // and the backup. Nothing may be written, so one document serves all the passes.
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{},
              std::vector<std::string>{"--backup", "--output", "@OUT"}}) {
            const TCliResult r = Batch(c.Script, options);
            EXPECT_EQ(r.Exit, CliError) << c.Script;
            EXPECT_EQ(r.Out, "") << c.Script;
            EXPECT_EQ(r.Err, "dazirever-cli: " + c.Message + "\n");
            EXPECT_EQ(ReadBytes(File), kDoc);
            EXPECT_FALSE(Exists(Out));
            EXPECT_FALSE(Exists(File + ".bak"));
        }
    }
}

TEST_F(BatchTest, DryRunRunsEverythingAndWritesNothing) {
    // The old content shows that an existing target is neither overwritten nor emptied.
    WriteBytes(Out, "previous out");
    const TCliResult r = Batch("set\tS\tK\tv\nsave\nget\tS\tK\t\ncat\n",
                               {"--dry-run", "--backup", "--output", "@OUT"});
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    // The change is made in memory even in a dry run, so get and cat after it print the new key.
    EXPECT_EQ(r.Out, "v\n" + kNormal + "[S]\r\nK=v\r\n\r\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
    EXPECT_EQ(ReadBytes(Out), "previous out");
    EXPECT_FALSE(Exists(File + ".bak"));
    EXPECT_FALSE(Exists(Out + ".bak"));

    // Without --output the target is FILE itself, which the first run didn't put to the test.
    const TCliResult plain = Batch("erase\tMain\nsave\n", {"--dry-run"});
    EXPECT_EQ(plain.Exit, CliOk);
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(BatchTest, OutputReceivesTheSavesAndFileStays) {
    const TCliResult r = Batch("set\tS\tK\t1\nsave\nset\tS\tK\t2\n", {"--output", "@OUT"});
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    // The explicit save and the one at the end go to the same target, and the later one replaces
    // the earlier, so K is 2.
    EXPECT_EQ(ReadBytes(Out), kNormal + "[S]\r\nK=2\r\n\r\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(BatchTest, BackupHoldsTheFileFromBeforeTheBatch) {
    const TCliResult r =
        Batch("set\tS\tK\t1\nsave\nset\tS\tK\t2\nsave\nset\tS\tK\t3\n", {"--backup"});
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    // The first save has already rewritten FILE when the second begins. A backup taken anew at
    // each save would hold K=1 or K=2 and not the document from before the batch.
    EXPECT_EQ(ReadBytes(File + ".bak"), kDoc);
    EXPECT_EQ(ReadBytes(File), kNormal + "[S]\r\nK=3\r\n\r\n");

    // A backup that already exists is kept, also by a later batch.
    WriteBytes(File + ".bak", "older backup");
    EXPECT_EQ(Batch("set\tS\tK\t4\n", {"--backup"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File + ".bak"), "older backup");
    EXPECT_EQ(ReadBytes(File), kNormal + "[S]\r\nK=4\r\n\r\n");
}

TEST_F(BatchTest, AFailingSaveStopsTheBatchWithTheEngineMessage) {
    // The folder doesn't exist, so creating the file fails however often it is tried.
    const std::string target = Dir.File("missing/out.ini");
    const TCliResult r =
        Batch("get\tMain\tA\t\nset\tS\tK\tv\nsave\nget\tS\tK\t\n", {"--output", target});
    EXPECT_EQ(r.Exit, CliError);
    // Lines before the failing save have printed and those after it don't run: the second get
    // would have added v.
    EXPECT_EQ(r.Out, "last\n");
    EXPECT_EQ(r.Err,
              "dazirever-cli: Cannot create file " + target + ": No such file or directory\n");
    EXPECT_EQ(ReadBytes(File), kDoc);
}

TEST_F(BatchTest, AShortWriteLeavesTheFileAndNoTemporaryFile) {
    // At 8192 bytes the value alone is twice the limit below, so the write must break off partway.
    const std::string big(8192, 'v');
    TCliResult single;
    TCliResult batch;
    {
        // The limit holds for the test process itself, which is why the commands run in it. The
        // block ends before the checks, and the results are declared outside to outlive it.
        TFileSizeLimit limit(4096);
        single = RunInProcess({"set", File, "S", "K", big});
        batch = Batch("set\tS\tK\t" + big + "\n");
    }
    for (const TCliResult& r : {single, batch}) {
        EXPECT_EQ(r.Exit, CliError);
        EXPECT_EQ(r.Err, "dazirever-cli: Stream write error: File too large\n");
    }
    EXPECT_EQ(ReadBytes(File), kDoc);
    // The one entry is doc.ini; a temporary file left by either command would make it more.
    EXPECT_EQ(CountEntries(Dir.Path()), 1);
}

// A script of sets and gets into a file is run on the file's text, written straight from the
// file; into standard output the document runs it. Both print the same and write the same bytes,
// in both save styles: a get before and after a set of its key (in another letter case), a
// repeated key and section, a missing key (its default printed, an empty one too), a new
// section, and a
// Windows-1252 file whose values are printed as UTF-8.
TEST(BatchStreamTest, GivesWhatTheDocumentGives) {
    // The second file repeats a section and a key in other letter cases and holds bytes that are
    // not UTF-8; the third has LF lines and no final line break.
    const std::string files[] = {
        kDoc,
        "; top\r\n[s]\r\nk = 1\r\nK=2\r\n[t]\r\nx=\xE9t\xE9\r\n[S]\r\nk=last\r\n",
        "[a]\nv=1",
    };
    const std::string script =
        "get\ts\tk\t-\nget\tt\tx\t-\nget\tMain\tb\t-\nset\tS\tK\tnew\nget\ts\tk\t-\n"
        "get\tnone\tk\tdefault\\tvalue\nget\tnone\tk\t\nset\tnew\ta\t1\nset\ta\tw\t2\n"
        "set\tNEW\tb\t2\nget\tnew\tB\t-\nset\tMain\tb\tchanged\nget\tMain\tb\t-\n";
    for (const std::string& text : files) {
        for (const bool editorFormat : {false, true}) {
            // A fresh folder for each pass keeps an out.ini of an earlier pass from being
            // compared.
            TTempDir dir;
            WriteBytes(dir.File("doc.ini"), text);
            std::vector<std::string> args = {"batch", "--output", "@OUT", "@FILE"};
            if (editorFormat) args.insert(args.begin() + 1, "--editor-format");
            const TCliResult streamed = RunInProcess(ExpandArgs(args, dir), script);
            // Counted from the end because the option inserted above shifts the front: the last
            // two entries stay @OUT and @FILE. The streamed run has to come first, as this changes
            // args in place.
            args[args.size() - 2] = "-";
            const TCliResult document = RunInProcess(ExpandArgs(args, dir), script);
            EXPECT_EQ(streamed.Exit, CliOk);
            EXPECT_EQ(streamed.Err, "");
            EXPECT_EQ(document.Err, "");
            // With "-" the document follows the printed values on standard output, so the streamed
            // run's output and its file are joined in that order.
            EXPECT_EQ(streamed.Out + ReadBytes(dir.File("out.ini")), document.Out)
                << (editorFormat ? "editor's format" : "keep layout") << " on " << text;
        }
    }
}

}  // namespace

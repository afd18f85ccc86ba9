// Keep-layout saving in dazirever-cli: the default of set, del, erase and batch; --editor-format
// and normalize write the editor's format; cat prints what a save would write.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"
#include "ini/TextEncoding.h"

namespace {

class CliKeepLayoutTest : public testing::Test {
protected:
    void SetUp() override { WriteBytes(File, kDoc); }

    TCliResult Run(const std::vector<std::string>& args, const std::string& stdinText = "") {
        return RunInProcess(ExpandArgs(args, Dir), stdinText);
    }

    TTempDir Dir;
    const std::string File = Dir.File("doc.ini");
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST_F(CliKeepLayoutTest, WritingCommandsChangeOnlyTheLinesTheyTouch) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Script;
        std::string After;
    };
    const std::vector<TCase> cases = {
        // "Main" and "main" name the last of the two, as every lookup does.
        {{"set", "@FILE", "Dup", "k", "3"}, "", Replaced(kDoc, "K=2\r", "k=3\r")},
        {{"set", "@FILE", "Main", "New", "1"}, "", kDoc + "\r\nNew=1\r\n"},
        {{"set", "@FILE", "Added", "k", "v"}, "", kDoc + "\r\n\r\n[Added]\r\nk=v\r\n"},
        {{"del", "@FILE", "Dup", "K"}, "", Replaced(kDoc, "K=2\r", "")},
        {{"erase", "@FILE", "Empty"}, "", Replaced(kDoc, "[Empty]\r\n", "")},
        {{"batch", "@FILE"},
         "set\tDup\t\ty\nerase\tEmpty\n",
         Replaced(Replaced(kDoc, "=x\r\n", "=y\r\n"), "[Empty]\r\n", "")},
        {{"set", "--editor-format", "@FILE", "Dup", "k", "3"},
         "",
         Replaced(kNormal, "K=2\r\n", "k=3\r\n")},
        {{"batch", "--editor-format", "@FILE"},
         "set\tDup\tk\t3\n",
         Replaced(kNormal, "K=2\r\n", "k=3\r\n")},
        {{"normalize", "@FILE"}, "", kNormal},
    };
    for (const TCase& c : cases) {
        WriteBytes(File, kDoc);
        const TCliResult r = Run(c.Args, c.Script);
        EXPECT_EQ(r.Exit, CliOk) << c.Args[0] << r.Err;
        EXPECT_EQ(ReadBytes(File), c.After) << c.Args[0] << " " << c.Args[1];
    }
}

TEST_F(CliKeepLayoutTest, CatPrintsWhatASaveWouldWrite) {
    EXPECT_EQ(Run({"cat", "@FILE"}).Out, kDoc);
    EXPECT_EQ(Run({"cat", "--editor-format", "@FILE"}).Out, kNormal);
    EXPECT_EQ(Run({"batch", "--dry-run", "@FILE"}, "set\tDup\tk\t3\ncat\n").Out,
              Replaced(kDoc, "K=2\r", "k=3\r"));
    EXPECT_EQ(Run({"sections", "--editor-format", "@FILE"}).Err,
              "dazirever-cli: sections does not take --editor-format (see dazirever-cli --help)\n");
}

TEST_F(CliKeepLayoutTest, Utf16FilesStayUtf16) {
    const auto utf16 = [](const std::string& utf8) {
        return "\xFF\xFE" + EncodeUtf16(utf8, TFileEncoding::Utf16Le);
    };
    WriteBytes(File, utf16("; Einstellungen\r\n[Fenster]\r\nTitel=Grüße\r\n"));
    EXPECT_EQ(Run({"get", "@FILE", "Fenster", "Titel"}).Out, "Grüße\n");
    EXPECT_EQ(Run({"cat", "@FILE"}).Out, ReadBytes(File));
    ASSERT_EQ(Run({"set", "@FILE", "Fenster", "Breite", "640"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File),
              utf16("; Einstellungen\r\n[Fenster]\r\nTitel=Grüße\r\nBreite=640\r\n"));
    ASSERT_EQ(Run({"normalize", "@FILE"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File), utf16("[Fenster]\r\nTitel=Grüße\r\nBreite=640\r\n\r\n"));
}

}  // namespace

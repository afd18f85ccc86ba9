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

// Files that could lose bytes on the way: each edit keeps every byte it does not change, or is
// refused with exit 2 and the file left as it was; never written in another style.
TEST_F(CliKeepLayoutTest, NoByteIsDroppedSilently) {
    const std::string utf16 =
        "\xFF\xFE" + EncodeUtf16("[S]\r\n; note\r\nk=v\r\n[T]\r\nx=1\r\n", TFileEncoding::Utf16Le);
    const std::string name240 = std::string(236, 'n') + ".ini";
    struct TCase {
        const char* Name;
        std::string File;  // the file's name, in Dir
        std::string Before;
        std::vector<std::string> Args;
        int Exit;
        std::string After;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        // One byte short of UTF-16: bytes as they are, an added line kept byte for byte...
        {"odd UTF-16, kept",
         "doc.ini",
         utf16 + "Z",
         {"set", "@FILE", "S", "k2", "v2"},
         CliOk,
         utf16 + "Z\r\r[S]\rk2=v2\r",
         ""},
        // ...and an edit that would make the bytes read as UTF-16, another document, refused.
        {"odd UTF-16, would turn UTF-16",
         "doc.ini",
         utf16 + "Z",
         {"set", "@FILE", "S", "k2", "v"},
         CliError,
         utf16 + "Z",
         "dazirever-cli: Cannot save @FILE: the changed bytes would read back as UTF-16 text\n"},
        // A UTF-16 file holds characters: --raw bytes that are no UTF-8 text are refused.
        {"raw byte into UTF-16",
         "doc.ini",
         utf16,
         {"set", "--raw", "@FILE", "S", "k", "\xFF"},
         CliError,
         utf16,
         "dazirever-cli: value '\xFF' is not UTF-8 text, and a UTF-16 file holds only "
         "characters\n"},
        // Windows-1252 bytes only in a comment: still a Windows-1252 file.
        {"Windows-1252 comment",
         "doc.ini",
         "; caf\xE9\r\n[S]\r\nk=v\r\n",
         {"set", "@FILE", "S", "city", "D\xC3\xBCsseldorf"},
         CliOk,
         "; caf\xE9\r\n[S]\r\nk=v\r\ncity=D\xFCsseldorf\r\n",
         ""},
        // A name near the file system's limit still takes a temporary file beside it.
        {"240-byte name",
         name240,
         "[S]\r\n",
         {"set", "@DIR/" + name240, "S", "k", "v"},
         CliOk,
         "[S]\r\nk=v\r\n",
         ""},
    };
    for (const TCase& c : cases) {
        const std::string path = Dir.File(c.File);
        WriteBytes(path, c.Before);
        const TCliResult r = Run(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Name << ": " << r.Err;
        EXPECT_EQ(ReadBytes(path), c.After) << c.Name;
        std::string err = c.Err;
        if (const std::size_t at = err.find("@FILE"); at != std::string::npos) {
            err.replace(at, 5, File);
        }
        EXPECT_EQ(r.Err, err) << c.Name;
    }
}

// --hash-comments reads "#" lines as comments; a key that would read back as one is refused.
TEST_F(CliKeepLayoutTest, HashCommentsOnRequest) {
    WriteBytes(File, "[mysqld]\n# port = 3306\nport=3307\n");
    EXPECT_EQ(Run({"keys", "@FILE", "mysqld"}).Out, "# port\nport\n");
    EXPECT_EQ(Run({"keys", "--hash-comments", "@FILE", "mysqld"}).Out, "port\n");
    const TCliResult refused = Run({"set", "--hash-comments", "@FILE", "mysqld", "#k", "v"});
    EXPECT_EQ(refused.Exit, CliError);
    EXPECT_EQ(refused.Err,
              "dazirever-cli: key '#k' cannot be stored: a key starting with '#' "
              "reads back as a comment and is lost\n");
    ASSERT_EQ(Run({"set", "--hash-comments", "@FILE", "mysqld", "port", "3308"}).Exit, CliOk);
    EXPECT_EQ(ReadBytes(File), "[mysqld]\n# port = 3306\nport=3308\n");
}

// rename-section changes the header line only; a missing OLD, an existing NEW (without
// --merge-into) or a NEW that would not read back is exit 2 with the file as it was.
TEST_F(CliKeepLayoutTest, RenameSectionChangesTheHeaderOnly) {
    const std::string doc = "; top\r\n[Old]\r\n; about k\r\nk = 1\r\n\r\n[Main]\r\nx=2\r\n";
    struct TCase {
        std::vector<std::string> Args;
        int Exit;
        std::string After;
        std::string Err;
    };
    const std::vector<TCase> cases = {
        {{"rename-section", "@FILE", "Old", "New"},
         CliOk,
         "; top\r\n[New]\r\n; about k\r\nk = 1\r\n\r\n[Main]\r\nx=2\r\n",
         ""},
        {{"rename-section", "@FILE", "old", "OLD"},
         CliOk,
         "; top\r\n[OLD]\r\n; about k\r\nk = 1\r\n\r\n[Main]\r\nx=2\r\n",
         ""},
        {{"rename-section", "@FILE", "Nope", "New"},
         CliError,
         doc,
         "dazirever-cli: section 'Nope' not found\n"},
        {{"rename-section", "@FILE", "Old", "main"},
         CliError,
         doc,
         "dazirever-cli: section 'main' exists already (--merge-into moves the entries of 'Old' "
         "into it)\n"},
        {{"rename-section", "@FILE", "Old", ""},
         CliError,
         doc,
         "dazirever-cli: section name '' cannot be stored: a section name cannot be empty\n"},
        {{"rename-section", "--merge-into", "@FILE", "Old", "Main"},
         CliOk,
         "; top\r\n[Main]\r\nx=2\r\nk=1\r\n",
         ""},
    };
    for (const TCase& c : cases) {
        WriteBytes(File, doc);
        const TCliResult r = Run(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args[2] << " " << c.Args[3] << ": " << r.Err;
        EXPECT_EQ(ReadBytes(File), c.After) << c.Args[2] << " " << c.Args[3];
        EXPECT_EQ(r.Err, c.Err);
    }
}

}  // namespace

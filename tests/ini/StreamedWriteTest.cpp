// A file written again from its text a block at a time, with one entry set or in the editor's
// format, gives the bytes the document gives (the text read, WriteString, a save in that style),
// whatever the block size cuts the text into; and WriteFile saves the result as a save does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ini/MemIniFile.h"
#include "ini/StreamedWrite.h"
#include "support/TestFiles.h"

namespace {

struct TText {
    const char* Name;
    std::string Bytes;
    bool HashComments = false;
};

std::vector<TText> Texts() {
    return {
        {"empty", ""},
        {"no section", "; only a comment\r\nk=v\r\n"},
        {"crlf", "; top\r\n[s]\r\nk=1\r\n  a  =  2  \r\n; c\r\n\r\n[t]\r\nx=y\r\n"},
        {"lf, repeated key", "[s]\nk=1\nK = 2\nother=x\n\tk\t=3\n[t]\nk=9\n"},
        {"cr only", "[s]\rk=1\rb=2\r\r[t]\rz=0\r"},
        {"mixed breaks", "[s]\r\nk=1\na=2\r[u]\n\r\nq=\r\n"},
        {"no last break", "[s]\nk=1\n[t]\nlast = value"},
        {"header last, no break", "[s]\nk=1\n  [t]  "},
        {"utf-8 mark", "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n"},
        {"mark only", "\xEF\xBB\xBF"},
        {"repeated section", "[s]\nk=1\n[S]\nk=2\nnew=3\n[s]\n"},
        {"trailing comments", "[s]\n  indented = 1\nbare\n; c1\n\n; c2\n[t]\n"},
        {"no entry with =", "[s]\nbare one\n  bare two  \n;x\n"},
        {"empty section", "[s]\n[t]\nk=1\n"},
        {"blank last line", "[s]\nk=1\n \n"},
        {"hash comments", "#top\n[s]\n# k=3\nk=1\n#x=1\n", true},
        {"hash as text", "[s]\n#k=3\nk=1\n", false},
        {"prologue key", "k=0\n[s]\nk=1\n"},
        {"odd bytes", std::string("[s]\nk=\x01\x7F\xFF\n\x00=z\n[\xE9]\n", 19)},
        {"long lines", "[s]\n" + std::string(300, 'x') + "=" + std::string(200, 'y') + "\nk=1\n"},
        {"header with blanks", " [ s ] \r\n k = 1 \r\n"},
        {"bracket in value", "[s]\nk=[v]\n[not a header\nz=1\n"},
    };
}

struct TEdit {
    bool SetsEntry;
    std::string Section;
    std::string Key;
    std::string Value;
};

std::vector<TEdit> Edits() {
    return {
        {false, "", "", ""},
        {true, "s", "k", "new"},
        {true, "S", "K", "1"},  // the same value in another letter case
        {true, "s", "k", "1"},  // the same bytes
        {true, "s", "added", "a b"},
        {true, "t", "x", ""},
        {true, "t", "fresh", "v"},
        {true, "u", "q", "w"},
        {true, "new section", "key", "value"},
        {true, "s", "a", "3"},
        {true, "s", "[a", "b]"},  // reads as a header: written without spacing
        {true, "s", "bare", "x"},
    };
}

// The bytes the document saves for the text after the edit.
std::string Expected(const TText& text, const TEdit& edit, bool keepLayout) {
    TMemIniFile doc("");
    doc.LoadFromText(text.Bytes);
    doc.SetHashComments(text.HashComments);
    doc.SetKeepLayout(keepLayout);
    if (edit.SetsEntry) doc.WriteString(edit.Section, edit.Key, edit.Value);
    return doc.SaveToText();
}

// The bytes streamed from the text, read block bytes at a time; "(declined)" when not taken on.
std::string Streamed(const TText& text, const TEdit& edit, bool keepLayout, std::size_t block) {
    TStreamedEdit e;
    e.KeepLayout = keepLayout;
    e.HashComments = text.HashComments;
    e.SetsEntry = edit.SetsEntry;
    e.Section = edit.Section;
    e.Key = edit.Key;
    e.Value = edit.Value;
    const std::string& bytes = text.Bytes;
    TStreamedWrite write(
        e,
        [&bytes](std::uint64_t offset, char* to, std::size_t size) -> std::size_t {
            if (offset >= bytes.size()) return 0;
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
            std::memcpy(to, bytes.data() + offset, n);
            return n;
        },
        block);
    if (!write.Plan()) return "(declined)";
    std::string out;
    write.Write([&out](std::string_view piece) { out.append(piece); });
    return out;
}

TEST(StreamedWriteTest, GivesTheDocumentsBytesInBothStyles) {
    for (const TText& text : Texts()) {
        for (const TEdit& edit : Edits()) {
            for (const bool keep : {true, false}) {
                const std::string expected = Expected(text, edit, keep);
                for (const std::size_t block :
                     {std::size_t{2}, std::size_t{3}, std::size_t{7}, TStreamedWrite::kBlock}) {
                    EXPECT_EQ(Streamed(text, edit, keep, block), expected)
                        << text.Name << ", "
                        << (edit.SetsEntry ? edit.Section + "/" + edit.Key
                                           : std::string("no entry"))
                        << (keep ? ", keep layout" : ", editor's format") << ", block " << block;
                }
            }
        }
    }
}

// A section whose last stored line lies far back behind comments: the place of the added line
// is found however many windows it takes.
TEST(StreamedWriteTest, FindsTheAddPlaceFarBack) {
    std::string bytes = "[s]\n  k = 1\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "; comment line " + std::to_string(i) + "\n";
    bytes += "[t]\n";
    const TText text{"far back", bytes};
    const TEdit edit{true, "s", "added", "2"};
    EXPECT_EQ(Streamed(text, edit, true, 4096), Expected(text, edit, true));
}

TEST(StreamedWriteTest, DeclinesWhatItDoesNotTakeOn) {
    const struct {
        const char* Name;
        std::string Bytes;
        TEdit Edit;
    } cases[] = {
        {"UTF-16 LE mark", "\xFF\xFE[\0s\0]\0", {true, "s", "k", "v"}},
        {"UTF-16 BE mark", "\xFE\xFF\0[\0s\0]", {false, "", "", ""}},
        {"empty key", "[s]\n=1\n", {true, "s", "", "v"}},
        {"key with blank", "[s]\n", {true, "s", " k", "v"}},
        {"key with =", "[s]\n", {true, "s", "a=b", "v"}},
        {"comment key", "[s]\n", {true, "s", ";k", "v"}},
        {"value with a break", "[s]\n", {true, "s", "k", "a\nb"}},
        {"section with a break", "[s]\n", {true, "s\r", "k", "v"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Streamed({c.Name, c.Bytes}, c.Edit, true, 64), "(declined)") << c.Name;
    }
}

TEST(StreamedWriteTest, WriteFileSavesAndKeepsTheMode) {
    TTempDir dir;
    const std::string path = dir.Path() + "/a.ini";
    WriteBytes(path, "[s]\nk = 1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    TStreamedEdit edit;
    edit.SetsEntry = true;
    edit.Section = "s";
    edit.Key = "k";
    edit.Value = "2";
    ASSERT_TRUE(TStreamedWrite::WriteFile(path, path, edit));
    EXPECT_EQ(ReadBytes(path), "[s]\nk = 2\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // To another file, the source left as it is.
    const std::string out = dir.Path() + "/b.ini";
    edit.KeepLayout = false;
    ASSERT_TRUE(TStreamedWrite::WriteFile(path, out, edit));
    EXPECT_EQ(ReadBytes(out), "[s]\r\nk=2\r\n\r\n");
    EXPECT_EQ(ReadBytes(path), "[s]\nk = 2\n");
}

// What the document reports itself is left to it: a missing file, a folder, a pipe.
TEST(StreamedWriteTest, WriteFileDeclinesWhatIsNoRegularFile) {
    TTempDir dir;
    TStreamedEdit edit;
    edit.SetsEntry = true;
    edit.Section = "s";
    edit.Key = "k";
    edit.Value = "v";
    const std::string fifo = dir.Path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {dir.Path() + "/missing.ini", dir.Path(), fifo}) {
        EXPECT_FALSE(TStreamedWrite::WriteFile(source, dir.Path() + "/out.ini", edit)) << source;
    }
    EXPECT_EQ(CountEntries(dir.Path()), 1);  // the fifo; nothing written
}

}  // namespace

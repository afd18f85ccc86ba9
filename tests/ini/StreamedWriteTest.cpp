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
        // Already in the editor's format, but for a few lines.
        {"as written", "[s]\r\nk=1\r\nb=2\r\n\r\n[t]\r\nx=y\r\n\r\n[u]\r\n\r\n[v]\r\n"},
        {"nearly as written",
         "[s]\r\nk=1\r\n\r\n[ t]\r\nx=y\r\n\r\n\r\n[u]\r\nq=1\r\n[v]\n\r\n[w]\r\n"},
    };
}

struct TEdit {
    const char* Name;
    std::vector<TStreamedEntry> Entries;
};

std::vector<TEdit> Edits() {
    return {
        {"none", {}},
        {"existing key", {{"s", "k", "new"}}},
        {"same value, other case", {{"S", "K", "1"}}},
        {"same bytes", {{"s", "k", "1"}}},
        {"added key", {{"s", "added", "a b"}}},
        {"empty value", {{"t", "x", ""}}},
        {"added to t", {{"t", "fresh", "v"}}},
        {"u", {{"u", "q", "w"}}},
        {"new section", {{"new section", "key", "value"}}},
        {"a", {{"s", "a", "3"}}},
        {"reads as a header", {{"s", "[a", "b]"}}},  // written without spacing
        {"bare line's name", {{"s", "bare", "x"}}},
        {"several in one section",
         {{"s", "k", "2"},
          {"s", "a", "x"},
          {"s", "n1", "1"},
          {"S", "K", "3"},
          {"s", "n2", "2"},
          {"s", "other", "o"},
          {"s", "N1", "one"}}},
        {"across sections",
         {{"t", "x", "1"},
          {"new", "a", "1"},
          {"s", "k", "2"},
          {"NEW", "b", "2"},
          {"second new", "c", "3"},
          {"u", "z", "4"},
          {"t", "x", "5"}}},
        {"end of the file", {{"t", "last", "1"}, {"t", "new", "2"}, {"z", "k", "v"}}},
    };
}

TStreamedWrite Writer(const std::string& bytes, TStreamedEdit edit, std::size_t block) {
    return TStreamedWrite(
        std::move(edit),
        [&bytes](std::uint64_t offset, char* to, std::size_t size) -> std::size_t {
            if (offset >= bytes.size()) return 0;
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
            std::memcpy(to, bytes.data() + offset, n);
            return n;
        },
        block);
}

// The bytes the document saves for the text after the entries are set.
std::string Expected(const TText& text, const TEdit& edit, bool keepLayout) {
    TMemIniFile doc("");
    doc.LoadFromText(text.Bytes);
    doc.SetHashComments(text.HashComments);
    doc.SetKeepLayout(keepLayout);
    for (const TStreamedEntry& e : edit.Entries)
        doc.WriteString(e.Section, e.Key, e.Value);
    return doc.SaveToText();
}

// The bytes streamed from the text, read block bytes at a time; "(declined)" when not taken on.
// The values found for the entries' keys must be the document's.
std::string Streamed(const TText& text, const TEdit& edit, bool keepLayout, std::size_t block) {
    TStreamedEdit e;
    e.KeepLayout = keepLayout;
    e.HashComments = text.HashComments;
    e.Entries = edit.Entries;
    e.Lookups = edit.Entries;
    TStreamedWrite write = Writer(text.Bytes, e, block);
    if (!write.Plan()) return "(declined)";
    TMemIniFile doc("");
    doc.LoadFromText(text.Bytes);
    doc.SetHashComments(text.HashComments);
    for (const TStreamedEntry& entry : edit.Entries) {
        std::string value = "(none)";
        const bool found = write.FileValue(entry.Section, entry.Key, value);
        // A present key gives its value whatever the default is.
        const std::string present = doc.GetString(entry.Section, entry.Key, "(none)");
        EXPECT_EQ(
            found ? value : "(none)",
            present == doc.GetString(entry.Section, entry.Key, "(other)") ? present : "(none)")
            << entry.Section << "/" << entry.Key;
    }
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
                        << text.Name << ", " << edit.Name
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
    const TEdit edit{"added", {{"s", "added", "2"}}};
    EXPECT_EQ(Streamed(text, edit, true, 4096), Expected(text, edit, true));
}

TEST(StreamedWriteTest, DeclinesWhatItDoesNotTakeOn) {
    const struct {
        const char* Name;
        std::string Bytes;
        TEdit Edit;
    } cases[] = {
        {"UTF-16 LE mark", std::string("\xFF\xFE[\0s\0]\0", 8), {"", {{"s", "k", "v"}}}},
        {"UTF-16 BE mark", std::string("\xFE\xFF\0[\0s\0]", 8), {"", {}}},
        {"empty key", "[s]\n=1\n", {"", {{"s", "", "v"}}}},
        {"key with blank", "[s]\n", {"", {{"s", "k", "v"}, {"s", " k", "v"}}}},
        {"key with =", "[s]\n", {"", {{"s", "a=b", "v"}}}},
        {"comment key", "[s]\n", {"", {{"s", ";k", "v"}}}},
        {"value with a break", "[s]\n", {"", {{"s", "k", "a\nb"}}}},
        {"section with a break", "[s]\n", {"", {{"s\r", "k", "v"}}}},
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
    edit.Entries.push_back({"s", "k", "2"});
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
    edit.Entries.push_back({"s", "k", "v"});
    const std::string fifo = dir.Path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& source : {dir.Path() + "/missing.ini", dir.Path(), fifo}) {
        EXPECT_FALSE(TStreamedWrite::WriteFile(source, dir.Path() + "/out.ini", edit)) << source;
    }
    EXPECT_EQ(CountEntries(dir.Path()), 1);  // the fifo; nothing written
}

}  // namespace

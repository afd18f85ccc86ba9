// The document operations on the in-memory model and on files.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include "base/Errors.h"
#include "ini/MemIniFile.h"
#include "support/TestFiles.h"

namespace {

// Copied into a plain vector so that EXPECT_EQ compares all lines at once and prints them on a
// failure. Where a section name is repeated, these are the lines of the last such section.
std::vector<std::string> Lines(const TMemIniFile& ini, std::string_view section) {
    TStringList list;
    ini.GetSectionLines(section, list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Names come in document order with the spelling of their headers, and a repeated name is listed
// each time.
std::vector<std::string> Names(const TMemIniFile& ini) {
    TStringList list;
    ini.GetSectionNames(list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// Nothing is read from disk: the empty path gives an empty document, which the text then fills.
TMemIniFile Parse(const std::string& text) {
    TMemIniFile ini("");
    ini.LoadFromText(text);
    return ini;
}

using V = std::vector<std::string>;

}  // namespace

// A key with an empty value is found and gives "", not the default. The default is for a missing
// key or section. For "a=b=c" the name is "a" and the rest, "b=c", is the value.
TEST(IniDocument, GetStringGivesEverythingAfterTheFirstEquals) {
    const TMemIniFile ini = Parse("[S]\nk=\na=b=c\n");
    EXPECT_EQ(ini.GetString("S", "k", "def"), "");
    EXPECT_EQ(ini.GetString("S", "A", "def"), "b=c");
    EXPECT_EQ(ini.GetString("S", "missing", "def"), "def");
    EXPECT_EQ(ini.GetString("T", "k", "def"), "def");
}

// Names match regardless of case, and the new line takes the spelling of the write, so Key=1
// becomes KEY=2.
TEST(IniDocument, WriteStringReplacesTheLastMatchInPlace) {
    TMemIniFile ini("");
    ini.WriteString("S", "Key", "1");
    ini.WriteString("S", "KEY", "2");
    EXPECT_EQ(Lines(ini, "S"), V{"KEY=2"});
    EXPECT_EQ(ini.GetString("S", "key", ""), "2");

    // Of a=1 and A=2 the second is the last match, so it is the one read, rewritten as a=3 in its
    // place and then deleted. The line a=1 is untouched until the next delete reaches it.
    TMemIniFile twice = Parse("[S]\na=1\nA=2\nb=3\n");
    EXPECT_EQ(twice.GetString("S", "a", ""), "2");
    twice.WriteString("S", "a", "3");
    EXPECT_EQ(Lines(twice, "S"), (V{"a=1", "a=3", "b=3"}));
    twice.DeleteKey("S", "a");
    EXPECT_EQ(Lines(twice, "S"), (V{"a=1", "b=3"}));
    twice.DeleteKey("S", "A");
    twice.DeleteKey("S", "b");
    EXPECT_EQ(Lines(twice, "S"), V{});
    EXPECT_EQ(Names(twice), V{"S"});  // the emptied section stays
}

// Erasing takes away one section, the last match, and thereby uncovers the earlier one: "s" first
// gives b=2 and then a=1.
TEST(IniDocument, SectionsOfTheSameNameAreReachedLastFirst) {
    TMemIniFile ini = Parse("[S]\na=1\n[T]\n[s]\nb=2\n");
    EXPECT_EQ(Names(ini), (V{"S", "T", "s"}));
    EXPECT_EQ(Lines(ini, "S"), V{"b=2"});
    ini.EraseSection("S");
    EXPECT_EQ(Lines(ini, "s"), V{"a=1"});
    EXPECT_EQ(Names(ini), (V{"S", "T"}));
    ini.EraseSection("nothing");
    EXPECT_EQ(Names(ini), (V{"S", "T"}));
}

// A section that is erased and written again loses its old place and goes to the end. The save
// uses CRLF and puts an empty line after every section, the last one included.
TEST(IniDocument, NewAndRewrittenSectionsGoLast) {
    TMemIniFile ini = Parse("[A]\nx=1\n[B]\ny=2\n");
    ini.WriteString("C", "z", "3");
    EXPECT_EQ(Names(ini), (V{"A", "B", "C"}));
    ini.EraseSection("A");
    ini.WriteString("A", "x", "1");
    EXPECT_EQ(Names(ini), (V{"B", "C", "A"}));
    EXPECT_EQ(ini.SaveToText(), "[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n\r\n[A]\r\nx=1\r\n\r\n");
}

// Renaming a section and writing back its raw text: erase, write each line by the name/value
// rule, and keep the section when no line is left.
TEST(IniDocument, ReplaceSectionLinesErasesWritesAndKeepsAnEmptySection) {
    // The fields erased and section are the old and the new name, and names is the expected
    // section order after the call.
    struct Case {
        const char* name;
        const char* erased;
        const char* section;
        std::vector<std::string> lines;
        std::vector<std::string> names;
        std::vector<std::string> result;  // the lines of section afterwards
    };
    // The repeated names show that lines are not simply copied: k=1 and k=2 end as the single line
    // k=1, so the first value stays. The lines "plain" and "=v" both have the empty name and end
    // as one line, "=v". Onto an existing section, the lines are added behind its own and no
    // section is created.
    const Case cases[] = {
        {"rename", "A", "C", {"x=1", "y=2"}, {"B", "C"}, {"x=1", "y=2"}},
        {"rewrite in place, moved last", "A", "A", {"k=v"}, {"B", "A"}, {"k=v"}},
        {"emptied section stays", "A", "A", {}, {"B", "A"}, {}},
        {"renamed empty section stays", "A", "C", {}, {"B", "C"}, {}},
        {"repeated names and lines without equals",
         "A",
         "A",
         {"k=1", "k=2", "plain", "=v"},
         {"B", "A"},
         {"k=1", "=v"}},
        {"onto an existing section", "A", "B", {"x=1"}, {"B"}, {"b=1", "x=1"}},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, since all cases share the same two checks.
        SCOPED_TRACE(c.name);
        TMemIniFile ini = Parse("[A]\na=1\n[B]\nb=1\n");
        TStringList lines;
        for (const std::string& line : c.lines)
            lines.Add(line);
        ini.ReplaceSectionLines(c.erased, c.section, lines);
        EXPECT_EQ(Names(ini), c.names);
        EXPECT_EQ(Lines(ini, c.section), c.result);
    }
}

// A line without an equals sign is listed under the empty name, so the keys are as many as the
// lines and positions in both lists agree.
TEST(IniDocument, KeysListEveryLineByItsName) {
    const TMemIniFile ini = Parse("[S]\na=1\nnoequals\n=x\n");
    TStringList keys;
    // The old entry must be gone after the call: the list is replaced, not extended, and for a
    // missing section it ends up empty.
    keys.Add("stale");
    ini.GetSectionKeys("S", keys);
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys[0], "a");
    EXPECT_EQ(keys[1], "");
    EXPECT_EQ(keys[2], "");
    ini.GetSectionKeys("missing", keys);
    EXPECT_EQ(keys.Count(), 0);
}

// Lookups compare the key with the text before a line's first equals sign. The stored line "a=b=1"
// has the name "a", so the key "a=b" matches nothing: the second write appends, the read gives the
// default and the delete removes nothing.
TEST(IniDocument, KeysHoldingEqualsAreNeverFoundAgain) {
    TMemIniFile ini("");
    ini.WriteString("S", "a=b", "1");
    ini.WriteString("S", "a=b", "2");
    EXPECT_EQ(Lines(ini, "S"), (V{"a=b=1", "a=b=2"}));
    EXPECT_EQ(ini.GetString("S", "a=b", "def"), "def");
    ini.DeleteKey("S", "a=b");
    EXPECT_EQ(Lines(ini, "S").size(), 2u);
    EXPECT_EQ(ini.GetString("S", "a", "def"), "b=2");  // the last line named "a"
}

// The empty key does not match the line "noequals", so the first write appends "=v", and the
// second finds that line and turns it into "=w". The key of one blank is a different key and gets
// its own line.
TEST(IniDocument, EmptyAndBlankKeysAndSections) {
    TMemIniFile ini = Parse("[S]\nnoequals\n");
    ini.WriteString("S", "", "v");
    ini.WriteString("S", "", "w");
    ini.WriteString("S", " ", "");
    EXPECT_EQ(Lines(ini, "S"), (V{"noequals", "=w", " ="}));
    ini.WriteString("", "k", "v");
    EXPECT_EQ(ini.SaveToText(), "[S]\r\nnoequals\r\n=w\r\n =\r\n\r\n[]\r\nk=v\r\n\r\n");
    // Reading back trims the blank before the equals sign, so " =" returns as "=". This is the one
    // line that does not survive the round trip, while the section with the empty name does.
    const TMemIniFile back = Parse(ini.SaveToText());
    EXPECT_EQ(Lines(back, "S"), (V{"noequals", "=w", "="}));
    EXPECT_EQ(back.GetString("", "k", "-"), "v");
}

// The break is written without escaping, so the reader sees two lines: "k=one" and a line "two"
// that has no equals sign.
TEST(IniDocument, BreaksInsideValuesAreWrittenAsStored) {
    TMemIniFile ini("");
    ini.WriteString("S", "k", "one\r\ntwo");
    EXPECT_EQ(ini.GetString("S", "k", ""), "one\r\ntwo");
    EXPECT_EQ(Lines(Parse(ini.SaveToText()), "S"), (V{"k=one", "two"}));
}

TEST(IniDocument, NumbersAndFlags) {
    // Hexadecimal is accepted after 0x, 0X, $ or x, and $FFFFFFFF fills all 32 bits and comes out
    // as -1. The default 99 is given for a prefix without digits, a signed hexadecimal number, an
    // exponent, an empty value and 2147483648, which is one above the largest 32-bit number.
    TMemIniFile ini = Parse(
        "[N]\na=10\nb=0x1F\nc=0X1f\nd=$1F\ne=x1F\nf=+7\ng=$FFFFFFFF\nh=\ni=0x\n"
        "k=1e3\nl=-0x10\nm=-$10\nn=2147483648\n"
        "[F]\nt1=1\nt2=5\nt3=-1\nf1=0\nf2=0x0\nd1=true\nd2=yes\nd3=\n");
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"a", 10}, {"b", 31}, {"c", 31}, {"d", 31}, {"e", 31}, {"f", 7},  {"g", -1},
        {"h", 99}, {"i", 99}, {"k", 99}, {"l", 99}, {"m", 99}, {"n", 99}, {"none", 99},
    };
    for (const auto& [key, value] : numbers)
        EXPECT_EQ(ini.GetNumber("N", key, 99), value) << key;
    ini.WriteString("N", "j", "12 ");  // trailing blanks survive only when stored this way
    EXPECT_EQ(ini.GetNumber("N", "j", 99), 99);
    // Blanks are treated differently by side: one before the digits is accepted, one after them
    // gives the default.
    ini.WriteString("N", "sp", " 12");
    EXPECT_EQ(ini.GetNumber("N", "sp", 99), 12);

    // A flag is read as a number, and any of these nonzero values counts as true, negative ones
    // too.
    for (const char* key : {"t1", "t2", "t3"})
        EXPECT_TRUE(ini.GetFlag("F", key, false)) << key;
    for (const char* key : {"f1", "f2"})
        EXPECT_FALSE(ini.GetFlag("F", key, true)) << key;
    // Words such as "true" and "yes" are not numbers, so the default decides. Both defaults are
    // tried to show that the result follows them.
    for (const char* key : {"d1", "d2", "d3", "missing"}) {
        EXPECT_TRUE(ini.GetFlag("F", key, true)) << key;
        EXPECT_FALSE(ini.GetFlag("F", key, false)) << key;
    }
    ini.WriteFlag("W", "t", true);
    ini.WriteFlag("W", "f", false);
    ini.WriteNumber("W", "n", -5);
    EXPECT_EQ(Lines(ini, "W"), (V{"t=1", "f=0", "n=-5"}));
    EXPECT_TRUE(ini.GetFlag("W", "t", false));
    EXPECT_EQ(ini.GetNumber("W", "n", 0), -5);
}

// The document is changed and then destroyed at the end of the inner block, so what is checked
// afterwards can come only from the lists' own copies. The spaces around the equals sign were
// already dropped when the text was parsed.
TEST(IniDocument, CopiesHandedOutOutliveTheDocument) {
    TStringList lines;
    TStringList names;
    {
        TMemIniFile ini = Parse("[S]\nk = v\nx=1\n");
        ini.GetSectionLines("S", lines);
        ini.GetSectionNames(names);
        ini.WriteString("S", "k", "changed");
    }
    EXPECT_EQ(lines.Strings(0), "k=v");
    EXPECT_EQ(lines.ValueOf("X"), "1");
    EXPECT_EQ(names.Strings(0), "S");
}

TEST(IniFile, CreateSaveAndChangePath) {
    TTempDir dir;
    const std::string path = dir.File("new.ini");
    auto ini = TMemIniFile::CreateForPath(path);
    EXPECT_EQ(ini->Path(), path);
    EXPECT_FALSE(FileExists(path));  // loading never creates the file
    ini->Save();
    EXPECT_EQ(ReadBytes(path), "");  // no sections: 0 bytes
    ini->WriteString("S", "k", "v");
    ini->Save();
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n\r\n");

    const std::string other = dir.File("other.ini");
    // With false only the path changes and the model stays, so the next save writes w to the other
    // file and leaves v in the first.
    ini->ChangePath(other, false);
    ini->WriteString("S", "k", "w");
    ini->Save();
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(ReadBytes(other), "[S]\r\nk=w\r\n\r\n");

    // With true the file is loaded into the model, which replaces the value w by v. A path where
    // no file exists loads as empty, so the sections are dropped.
    ini->ChangePath(path, true);
    EXPECT_EQ(ini->GetString("S", "k", ""), "v");
    ini->ChangePath(dir.File("missing.ini"), true);
    EXPECT_EQ(ini->SectionCount(), 0);
}

TEST(IniFile, EmptyNamesAndValuesAreSavedToFiles) {
    TTempDir dir;
    TMemIniFile ini(dir.File("empty.ini"));
    // Even with section, key and value all empty the write makes a line, saved as "=" under the
    // header "[]". The second write finds that same section again.
    ini.WriteString("", "", "");
    ini.WriteString("", "k", "");
    ini.Save();
    EXPECT_EQ(ReadBytes(dir.File("empty.ini")), "[]\r\n=\r\nk=\r\n\r\n");
}

TEST(IniFile, RelativePathsAndFoldersAndDestroyWithoutSave) {
    TTempDir dir;
    WriteBytes(dir.File("a.ini"), "[S]\nk=v\n");
    const std::string cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the later
    // checks. Inside the block only EXPECT is used, because an ASSERT would leave the test before
    // that happens.
    std::filesystem::current_path(dir.Path());
    {
        TMemIniFile ini("a.ini");
        // The path is kept as given and not made absolute, so a relative one depends on the
        // working directory.
        EXPECT_EQ(ini.Path(), "a.ini");
        EXPECT_EQ(ini.GetString("S", "k", ""), "v");
        ini.WriteString("S", "k", "changed");  // never saved
    }
    std::filesystem::current_path(cwd);
    EXPECT_EQ(ReadBytes(dir.File("a.ini")), "[S]\nk=v\n");
    EXPECT_EQ(TMemIniFile(dir.Path()).SectionCount(), 0);  // a folder loads as empty
    EXPECT_EQ(TMemIniFile("").SectionCount(), 0);
}

TEST(IniFile, UnreadableFileIsAnOpenError) {
    // A socket exists but cannot be opened for reading, whoever runs the test.
    TTempDir dir;
    const std::string path = dir.File("socket.ini");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has a fixed size. Requiring the path to be strictly shorter leaves a zero byte
    // behind it, as the address was zeroed before the copy.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding is what creates the socket's entry in the folder. Without it the path would be
    // missing, and a missing file loads as empty instead of failing.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    try {
        TMemIniFile ini(path);
        // Reached only if the constructor did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + path);
    }
    TMemIniFile ini("");
    ini.WriteString("S", "k", "v");
    // When the load fails, ChangePath has already set the new path but not touched the model. A
    // caller that catches the error therefore holds the old content under the new path, and a save
    // would go there.
    EXPECT_THROW(ini.ChangePath(path, true), EFOpenError);
    EXPECT_EQ(ini.Path(), path);                  // already changed
    EXPECT_EQ(ini.GetString("S", "k", ""), "v");  // model unchanged
    ::close(fd);
}

// Reading and writing the file format: bytes in, model and bytes out.
#include <gtest/gtest.h>

#include "ini/MemIniFile.h"

namespace {

struct TModel {
    std::vector<std::pair<std::string, std::vector<std::string>>> Sections;
    bool operator==(const TModel&) const = default;
};

TModel ModelOf(const TMemIniFile& ini) {
    TModel model;
    TStringList names;
    ini.GetSectionNames(names);
    // Sections of the same name: read each through a copy of the document with later ones erased.
    TMemIniFile copy("");
    copy.LoadFromText(ini.SaveToText());
    std::vector<std::pair<std::string, std::vector<std::string>>> reversed;
    for (int i = names.Count() - 1; i >= 0; --i) {
        TStringList lines;
        copy.GetSectionLines(names[i], lines);
        std::vector<std::string> texts;
        for (int j = 0; j < lines.Count(); ++j)
            texts.push_back(lines.Strings(j));
        reversed.emplace_back(names.Strings(i), texts);
        copy.EraseSection(names[i]);
    }
    model.Sections.assign(reversed.rbegin(), reversed.rend());
    return model;
}

TMemIniFile Parse(const std::string& bytes) {
    TMemIniFile ini("");
    ini.LoadFromText(bytes);
    return ini;
}

}  // namespace

TEST(IniFormat, ReadsAndWritesExactBytes) {
    struct Case {
        const char* what;
        std::string input;
        TModel model;
        std::string output;
    };
    const Case cases[] = {
        {"comments, blanks and trimming",
         "[Main]\r\nA=1\r\n\r\n; note\r\n  b  =  two words  \r\n",
         {{{"Main", {"A=1", "b=two words"}}}},
         "[Main]\r\nA=1\r\nb=two words\r\n\r\n"},
        {"text before the first header is dropped",
         "x=1\n[S]\ny=2",
         {{{"S", {"y=2"}}}},
         "[S]\r\ny=2\r\n\r\n"},
        {"lone CR, lone LF and no final break",
         "[S]\r\na=1\rb=2\nc=3",
         {{{"S", {"a=1", "b=2", "c=3"}}}},
         "[S]\r\na=1\r\nb=2\r\nc=3\r\n\r\n"},
        {"LF CR is two breaks", "[S]\n\ra=1\n\r", {{{"S", {"a=1"}}}}, "[S]\r\na=1\r\n\r\n"},
        {"repeated headers stay apart",
         "[S]\na=1\n[s]\nb=2\n",
         {{{"S", {"a=1"}}, {"s", {"b=2"}}}},
         "[S]\r\na=1\r\n\r\n[s]\r\nb=2\r\n\r\n"},
        {"header names are trimmed",
         "[ Main ]\n[]\n[a]b]\n[ ]\n",
         {{{"Main", {}}, {"", {}}, {"a]b", {}}, {"", {}}}},
         "[Main]\r\n\r\n[]\r\n\r\n[a]b]\r\n\r\n[]\r\n\r\n"},
        {"a header must end in ]",
         "[S] ; remark\n[T]\n[S] ; remark\n[\n",
         {{{"T", {"[S] ; remark", "["}}}},
         "[T]\r\n[S] ; remark\r\n[\r\n\r\n"},
        {"only ; opens a comment",
         "[S]\nkey = value ; not a comment\n#x=1\n//y\n  ;gone\n",
         {{{"S", {"key=value ; not a comment", "#x=1", "//y"}}}},
         "[S]\r\nkey=value ; not a comment\r\n#x=1\r\n//y\r\n\r\n"},
        {"the first = splits",
         "[S]\na = b = c\n=v\n  =  \n\tk\t=\tv\t\n",
         {{{"S", {"a=b = c", "=v", "=", "k=v"}}}},
         "[S]\r\na=b = c\r\n=v\r\n=\r\nk=v\r\n\r\n"},
        {"empty and comment-only files", "; only\r\n\r\n   \r\n", {}, ""},
        {"empty file", "", {}, ""},
        {"a [ inside a line starts no section",
         std::string("[S]\nk=[T]\n  x [U]\n\t\x01[V] \r[W]\n [X\n[[Y]]"),
         {{{"S", {"k=[T]", "x [U]"}}, {"V", {}}, {"W", {"[X"}}, {"[Y]", {}}}},
         "[S]\r\nk=[T]\r\nx [U]\r\n\r\n[V]\r\n\r\n[W]\r\n[X\r\n\r\n[[Y]]\r\n\r\n"},
        {"control bytes are trimmed like blanks",
         std::string("[S]\n\x01k\x02=\x03v\x04\n"),
         {{{"S", {"k=v"}}}},
         "[S]\r\nk=v\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TMemIniFile ini = Parse(c.input);
        EXPECT_EQ(ModelOf(ini), c.model);
        EXPECT_EQ(ini.SaveToText(), c.output);
        EXPECT_EQ(ini.TextSize(), c.output.size());
    }
}

TEST(IniFormat, ByteOrderMarkIsKeptApartFromTheFirstLine) {
    const TMemIniFile ini = Parse("\xEF\xBB\xBF[S]\r\nk=v\r\n");
    EXPECT_TRUE(ini.HasByteOrderMark());
    EXPECT_EQ(ini.GetString("S", "k", "-"), "v");
    EXPECT_EQ(ini.SaveToText(), "\xEF\xBB\xBF[S]\r\nk=v\r\n\r\n");
    // Without sections nothing is written, the mark included.
    EXPECT_EQ(Parse("\xEF\xBB\xBF; only a comment\n").SaveToText(), "");
    // A mark later in the file is ordinary text.
    EXPECT_EQ(Parse("[S]\n\xEF\xBB\xBFk=v\n").GetString("S", "\xEF\xBB\xBFk", "-"), "v");
}

TEST(IniFormat, OddBytesPassThroughUnchanged) {
    // NUL counts as a blank at the ends of a line or name and as text inside.
    const std::string nul("[S\0]\n\0k\0ey=v\0al\xff\xfe\0\n", 20);
    const TMemIniFile ini = Parse(nul);
    EXPECT_EQ(ini.SaveToText(), std::string("[S]\r\nk\0ey=v\0al\xff\xfe\r\n\r\n", 20));
    EXPECT_EQ(ini.GetString("s", std::string("K\0EY", 4), "-"), std::string("v\0al\xff\xfe", 6));
}

TEST(IniFormat, WrittenTextReadsBackToTheSameModel) {
    const std::string input =
        "[A]\na=1\nA=2\nnoeq\n#c=3\nq=\"x\"\n[B]\n[A]\nz=26\n[ c d ]\nk = v = w\n";
    const TMemIniFile first = Parse(input);
    const std::string written = first.SaveToText();
    const TMemIniFile second = Parse(written);
    EXPECT_EQ(ModelOf(second), ModelOf(first));
    EXPECT_EQ(second.SaveToText(), written);
}

TEST(IniFormat, StoredLinesCanReadBackChanged) {
    TMemIniFile ini("");
    ini.WriteString(" S ", " k ", " v ");
    ini.WriteString(" S ", ";c", "x");
    ini.WriteString(" S ", "[h", "]");
    EXPECT_EQ(ini.SaveToText(), "[ S ]\r\n k = v \r\n;c=x\r\n[h=]\r\n\r\n");
    const TMemIniFile back = Parse(ini.SaveToText());
    EXPECT_EQ(ModelOf(back), (TModel{{{"S", {"k=v"}}, {"h=", {}}}}));
}

// A section's lines are read in at its first use; until then they are written and handed out
// straight from the text. Reading them in must change nothing that shows.
TEST(IniFormat, ReadingSectionsInChangesNothingThatShows) {
    using namespace std::string_literals;
    const std::string inputs[] = {
        "; head\r\n[A]\r\n a = 1 \r\n;c\r\n\r\nb=2\r\n[B]\r\n[A]\r\nk =v\r\n",
        "\xEF\xBB\xBF[S]\nx\n  y = \n=\n[T]\rk\t=\tv\r\r[U]",
        "[S\0]\n\0k\0ey = v\0al\xff\xfe\0\n[\xC3\xA9]\n\xC3 = \xA9\n"s,
        "[S]\nk=[T]\n  x [U]\n\t[V] \n n = [w] \n",
    };
    const auto snapshot = [](TMemIniFile& ini) {
        std::string out = ini.SaveToText() + "|" + std::to_string(ini.TextSize());
        ini.SetKeepLayout(true);
        out += "|" + ini.SaveToText() + "|" + std::to_string(ini.TextSize());
        ini.SetKeepLayout(false);
        out += ini.TextsAreUtf8() ? "|utf8" : "|bytes";
        for (int i = 0; i < ini.SectionCount(); ++i) {
            const std::string name(ini.SectionName(i));
            TStringList lines;
            TStringList keys;
            ini.GetSectionLines(name, lines);
            ini.GetSectionKeys(name, keys);
            out += "|" + name + ":" + lines.Text() + keys.Text();
        }
        return out;
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        TMemIniFile ini = Parse(input);
        const std::string before = snapshot(ini);
        for (int i = 0; i < ini.SectionCount(); ++i)
            ini.GetString(ini.SectionName(i), "", "");
        EXPECT_EQ(snapshot(ini), before);
        // A copy handed out from the text outlives the document.
        TStringList lines;
        {
            TMemIniFile other = Parse(input);
            other.GetSectionLines(other.SectionName(0), lines);
        }
        TStringList expected;
        ini.GetSectionLines(ini.SectionName(0), expected);
        EXPECT_EQ(lines.Text(), expected.Text());
    }
}

// Whether the text read is UTF-8 is told while it is read (all ASCII) or looked at closer
// later: one byte above 0x7F anywhere (16 bytes at a time and in the bytes after them, in a
// header, a line or a comment) decides it, and only an invalid sequence makes it bytes.
TEST(IniFormat, OneByteAnywhereTellsWhetherTheTextIsUtf8) {
    const struct {
        const char* Bytes;
        bool Utf8;
    } kinds[] = {{"\xC3\xA9", true}, {"\xFF", false}, {"\xC3", false}, {"\xEF\xBB\xBF", true}};
    const std::string text = "[s]\r\nkey=value\r\n; a comment line\r\n[t]\r\nother=1\r\n";
    for (const auto& kind : kinds) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
            SCOPED_TRACE(std::to_string(at));
            std::string bytes = text;
            bytes.insert(at, kind.Bytes);
            EXPECT_EQ(Parse(bytes).TextsAreUtf8(), kind.Utf8);
        }
    }
    EXPECT_TRUE(Parse(text).TextsAreUtf8());
}

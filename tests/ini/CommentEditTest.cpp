// Showing and editing a file as it is, on real-world-shaped files: a section's own text and its
// lines told apart, commented-out settings enabled and disabled, comment blocks rewritten, raw
// text written back. Every edit changes exactly its own bytes, reads back as the document it
// leaves, and is undone through the journal back to the bytes read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"

namespace {

// php.ini's shape: documented settings, settings shipped commented out, CR LF line ends.
const std::string kPhp =
    "[PHP]\r\n"
    "\r\n"
    ";;;;;;;;;;;;;;;;;;;\r\n"
    "; Resource Limits ;\r\n"
    ";;;;;;;;;;;;;;;;;;;\r\n"
    "\r\n"
    "; Maximum execution time of each script, in seconds\r\n"
    "; http://php.net/max-execution-time\r\n"
    "max_execution_time = 30\r\n"
    "\r\n"
    "; Whether to allow extensions\r\n"
    ";extension=bz2\r\n"
    ";extension=curl\r\n"
    "extension=ffi\r\n"
    "\r\n"
    "[Date]\r\n"
    "; Defines the default timezone used by the date functions\r\n"
    ";date.timezone =\r\n";

// A systemd unit: "#" comments, repeated keys, a text before the first section.
const std::string kUnit =
    "# /etc/systemd/system/web.service\n"
    "[Unit]\n"
    "Description=Web server\n"
    "Documentation=man:web(8)\n"
    "Documentation=https://example.org/docs\n"
    "After=network.target\n"
    "\n"
    "[Service]\n"
    "# Prepare the runtime folder first\n"
    "ExecStartPre=/usr/bin/mkdir -p /run/web\n"
    "ExecStartPre=/usr/bin/web --check\n"
    "Environment=MODE=prod\n"
    "Environment=LANG=C\n"
    "#Environment=DEBUG=1\n"
    "ExecStart=/usr/bin/web\n"
    "\n"
    "[Install]\n"
    "WantedBy=multi-user.target\n";

// my.cnf: "# key = value" comments, tabs around "=", a line without "=", no final line end.
const std::string kMyCnf =
    "# The MySQL server configuration\n"
    "[mysqld]\n"
    "# port = 3306\n"
    "user\t\t= mysql\n"
    "bind-address = 127.0.0.1\n"
    "\n"
    "[client]\n"
    "socket = /run/mysqld/mysqld.sock\n"
    "!includedir /etc/mysql/conf.d/";

TMemIniFile Read(const std::string& text, bool hashComments) {
    TMemIniFile ini("");
    ini.SetHashComments(hashComments);
    ini.LoadFromText(text);
    ini.SetKeepLayout(true);
    return ini;
}

// The document that bytes read as, in the editor's format.
std::string Reread(const std::string& bytes, bool hashComments) {
    TMemIniFile ini("");
    ini.SetHashComments(hashComments);
    ini.LoadFromText(bytes);
    return ini.SaveToText();
}

std::string Described(TMemIniFile& ini) {
    ini.SetKeepLayout(false);
    std::string text = ini.SaveToText();
    ini.SetKeepLayout(true);
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct TEditCase {
    const char* Name;
    const std::string* Text;
    bool HashComments;
    std::function<void(TMemIniFile&)> Edit;
    std::string After;
};

class CommentEditTest : public testing::TestWithParam<TEditCase> {};

TEST_P(CommentEditTest, ChangesItsOwnBytesReadsBackAndUndoesExactly) {
    const TEditCase& c = GetParam();
    TMemIniFile ini = Read(*c.Text, c.HashComments);
    ASSERT_EQ(ini.SaveToText(), *c.Text);
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    c.Edit(ini);
    ini.SetJournal(nullptr);
    EXPECT_EQ(ini.SaveToText(), c.After);
    // The model is the document the saved text describes.
    EXPECT_EQ(Described(ini), Reread(c.After, c.HashComments));
    journal.Undo(ini);
    EXPECT_EQ(ini.SaveToText(), *c.Text);
    EXPECT_EQ(Described(ini), Reread(*c.Text, c.HashComments));
    journal.Redo(ini);
    EXPECT_EQ(ini.SaveToText(), c.After);
    EXPECT_EQ(Described(ini), Reread(c.After, c.HashComments));
}

// Body lines of the fixtures' sections, as SectionLayout numbers them.
constexpr int kPhpMaxExecution = 7;
constexpr int kPhpCurl = 11;
constexpr int kDateTimezone = 1;
constexpr int kUnitDebug = 5;
constexpr int kMyCnfPort = 0;

INSTANTIATE_TEST_SUITE_P(
    RealWorld, CommentEditTest,
    testing::Values(
        TEditCase{"EnableExtension", &kPhp, false,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.EnableEntry(0, kPhpCurl), 1); },
                  Replaced(kPhp, ";extension=curl", "extension=curl")},
        // Typing a value into a commented-out row: the blanks before "=" go after it too.
        TEditCase{"EnableWithValue", &kPhp, false,
                  [](TMemIniFile& ini) {
                      EXPECT_EQ(ini.EnableEntry(1, kDateTimezone, "Europe/Berlin"), 0);
                  },
                  Replaced(kPhp, ";date.timezone =", "date.timezone = Europe/Berlin")},
        // The style of the nearest commented-out entry: ";" right before the key.
        // A commented-out entry deleted: its line and its line end go, nothing else.
        TEditCase{"DeleteCommentedEntry", &kPhp, false,
                  [](TMemIniFile& ini) { EXPECT_TRUE(ini.DeleteCommentedEntry(0, kPhpCurl)); },
                  Replaced(kPhp, ";extension=curl\r\n", "")},
        TEditCase{"DisableDocumented", &kPhp, false,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.DisableEntry(0, 0), kPhpMaxExecution); },
                  Replaced(kPhp, "max_execution_time", ";max_execution_time")},
        TEditCase{"RewriteCommentBlock", &kPhp, false,
                  [](TMemIniFile& ini) {
                      EXPECT_TRUE(
                          ini.SetCommentAbove(0, kPhpMaxExecution,
                                              {"Maximum execution time of each script, in seconds",
                                               "Set to 0 for no limit", "(CLI: always 0)"}));
                  },
                  Replaced(kPhp, "; http://php.net/max-execution-time\r\n",
                           "; Set to 0 for no limit\r\n; (CLI: always 0)\r\n")},
        TEditCase{"RemoveCommentBlock", &kPhp, false,
                  [](TMemIniFile& ini) { EXPECT_TRUE(ini.SetCommentAbove(0, 10, {})); },
                  Replaced(kPhp, "; Whether to allow extensions\r\n", "")},
        // Above the second header: after the blank line that ends the first section.
        TEditCase{"CommentAboveHeader", &kPhp, false,
                  [](TMemIniFile& ini) { EXPECT_TRUE(ini.SetCommentAbove(1, -1, {"Dates"})); },
                  Replaced(kPhp, "[Date]", "; Dates\r\n[Date]")},
        TEditCase{"RenameSection", &kPhp, false,
                  [](TMemIniFile& ini) { ini.RenameSectionAt(1, "Time"); },
                  Replaced(kPhp, "[Date]", "[Time]")},
        // The second of two lines of the same key is its own line.
        TEditCase{"EditRepeatedKeysSecondLine", &kUnit, true,
                  [](TMemIniFile& ini) {
                      ini.ReplaceLineAt(1, 1, "ExecStartPre=/usr/bin/web --check --strict");
                  },
                  Replaced(kUnit, "web --check\n", "web --check --strict\n")},
        TEditCase{"DeleteRepeatedKeysSecondLine", &kUnit, true,
                  [](TMemIniFile& ini) { ini.DeleteLineAt(0, 2); },
                  Replaced(kUnit, "Documentation=https://example.org/docs\n", "")},
        TEditCase{"DisableRepeatedKey", &kUnit, true,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.DisableEntry(1, 3), 4); },
                  Replaced(kUnit, "Environment=LANG=C", "#Environment=LANG=C")},
        TEditCase{"EnableHashComment", &kUnit, true,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.EnableEntry(1, kUnitDebug), 4); },
                  Replaced(kUnit, "#Environment=DEBUG=1", "Environment=DEBUG=1")},
        TEditCase{
            "CommentAboveFirstHeader", &kUnit, true,
            [](TMemIniFile& ini) {
                EXPECT_TRUE(ini.SetCommentAbove(0, -1, {"web.service", "local changes"}));
            },
            Replaced(kUnit, "/etc/systemd/system/web.service\n", "web.service\n# local changes\n")},
        TEditCase{
            "RawWriteBack", &kUnit, true,
            [](TMemIniFile& ini) { ini.SetSectionText(0, "Description=Web\n# docs dropped\n\n"); },
            Replaced(kUnit,
                     "Description=Web server\nDocumentation=man:web(8)\n"
                     "Documentation=https://example.org/docs\nAfter=network.target\n",
                     "Description=Web\n# docs dropped\n")},
        // A header typed into the raw text starts a section right there.
        TEditCase{"RawWriteBackWithHeader", &kUnit, true,
                  [](TMemIniFile& ini) {
                      ini.SetSectionText(1, "ExecStart=/usr/bin/web\n\n[Timer]\nOnBoot=5min\n\n");
                      EXPECT_EQ(ini.SectionName(2), "Timer");
                      EXPECT_EQ(ini.GetString("Timer", "OnBoot", "?"), "5min");
                  },
                  "# /etc/systemd/system/web.service\n"
                  "[Unit]\n"
                  "Description=Web server\n"
                  "Documentation=man:web(8)\n"
                  "Documentation=https://example.org/docs\n"
                  "After=network.target\n"
                  "\n"
                  "[Service]\n"
                  "ExecStart=/usr/bin/web\n"
                  "\n"
                  "[Timer]\n"
                  "OnBoot=5min\n"
                  "\n"
                  "[Install]\n"
                  "WantedBy=multi-user.target\n"},
        TEditCase{"EnablePortWithSpacing", &kMyCnf, true,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.EnableEntry(0, kMyCnfPort), 0); },
                  Replaced(kMyCnf, "# port = 3306", "port = 3306")},
        TEditCase{"SetValueAfterEnable", &kMyCnf, true,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.EnableEntry(0, kMyCnfPort, "3307"), 0); },
                  Replaced(kMyCnf, "# port = 3306", "port = 3307")},
        // The text before the first section is rewritten in place.
        TEditCase{
            "CommentAboveFirstSection", &kMyCnf, true,
            [](TMemIniFile& ini) { EXPECT_TRUE(ini.SetCommentAbove(0, -1, {"MariaDB server"})); },
            Replaced(kMyCnf, "The MySQL server configuration", "MariaDB server")},
        // A body without a final line end before another section gets one.
        TEditCase{"RawWriteBackWithoutLineEnd", &kMyCnf, true,
                  [](TMemIniFile& ini) { ini.SetSectionText(0, "user = maria"); },
                  Replaced(kMyCnf, "# port = 3306\nuser\t\t= mysql\nbind-address = 127.0.0.1\n\n",
                           "user = maria\n")},
        TEditCase{"DisableBareLine", &kMyCnf, true,
                  [](TMemIniFile& ini) { EXPECT_EQ(ini.DisableEntry(1, 1), 1); },
                  Replaced(kMyCnf, "!includedir", "#!includedir")}),
    [](const testing::TestParamInfo<TEditCase>& param) { return std::string(param.param.Name); });

std::vector<TLayoutKind> Kinds(const TSectionLayout& layout) {
    std::vector<TLayoutKind> kinds;
    for (const TLayoutLine& line : layout.Lines)
        kinds.push_back(line.Kind);
    return kinds;
}

std::vector<int> LineIndexes(const TSectionLayout& layout) {
    std::vector<int> lines;
    for (const TLayoutLine& line : layout.Lines)
        lines.push_back(line.Line);
    return lines;
}

using K = TLayoutKind;

TEST(SectionLayoutTest, TellsEachBodyLineApart) {
    TMemIniFile php = Read(kPhp, false);
    const TSectionLayout layout = php.SectionLayout(0);
    EXPECT_EQ(layout.Text.substr(0, layout.BodyBegin), "[PHP]\r\n");
    EXPECT_EQ(Kinds(layout),
              (std::vector<K>{K::Blank, K::Comment, K::Comment, K::Comment, K::Blank, K::Comment,
                              K::Comment, K::Entry, K::Blank, K::Comment, K::CommentedEntry,
                              K::CommentedEntry, K::Entry, K::Blank}));
    EXPECT_EQ(LineIndexes(layout),
              (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, 1, -1}));
    EXPECT_EQ(layout.LineText(kPhpCurl), ";extension=curl");
    EXPECT_EQ(layout.BodyLineOf(1), 12);

    // "#" lines are entries unless hash comments are on; "!includedir" is a line of its own.
    TMemIniFile plain = Read(kMyCnf, false);
    EXPECT_EQ(Kinds(plain.SectionLayout(0)),
              (std::vector<K>{K::Entry, K::Entry, K::Entry, K::Blank}));
    TMemIniFile hashed = Read(kMyCnf, true);
    EXPECT_EQ(Kinds(hashed.SectionLayout(0)),
              (std::vector<K>{K::CommentedEntry, K::Entry, K::Entry, K::Blank}));
    const TSectionLayout client = hashed.SectionLayout(1);
    EXPECT_EQ(Kinds(client), (std::vector<K>{K::Entry, K::Bare}));
    EXPECT_EQ(LineIndexes(client), (std::vector<int>{0, 1}));
    EXPECT_EQ(client.LineText(1), "!includedir /etc/mysql/conf.d/");
}

TEST(SectionLayoutTest, FollowsEditsNotYetSaved) {
    TMemIniFile unit = Read(kUnit, true);
    unit.DeleteLineAt(1, 0);
    unit.WriteString("Service", "Restart", "always");
    const TSectionLayout layout = unit.SectionLayout(1);
    EXPECT_EQ(Kinds(layout), (std::vector<K>{K::Comment, K::Entry, K::Entry, K::Entry,
                                             K::CommentedEntry, K::Entry, K::Entry, K::Blank}));
    // The line added comes after the last line of the section, before the blank line.
    EXPECT_EQ(LineIndexes(layout), (std::vector<int>{-1, 0, 1, 2, -1, 3, 4, -1}));
    EXPECT_EQ(layout.LineText(6), "Restart=always");
    EXPECT_EQ(layout.Text, unit.SectionText(1));
}

TEST(CommentedEntryTest, ReadsAsAnEntryOnceTheMarkerIsGone) {
    struct TCase {
        const char* Line;
        bool Hash;
        const char* Key;  // null: no commented-out entry
        const char* Value;
    };
    const TCase cases[] = {
        {";extension=curl", false, "extension", "curl"},
        {";date.timezone =", false, "date.timezone", ""},
        {"  ;  port\t=  3306  ", false, "port", "3306"},
        {"# port = 3306", true, "port", "3306"},
        {"# port = 3306", false, nullptr, nullptr},
        {"; a=b=c", false, "a", "b=c"},
        {"; Default Value: Off", false, nullptr, nullptr},
        {"; two words = x", false, nullptr, nullptr},
        {";;extension=x", false, nullptr, nullptr},
        {";[x=1]", false, nullptr, nullptr},
        {"; =x", false, nullptr, nullptr},
        {";", false, nullptr, nullptr},
        {"key=v", false, nullptr, nullptr},
    };
    for (const TCase& c : cases) {
        const std::optional<TCommentedEntry> entry = ReadCommentedEntry(c.Line, c.Hash);
        ASSERT_EQ(entry.has_value(), c.Key != nullptr) << c.Line;
        if (!entry) continue;
        EXPECT_EQ(entry->Key, c.Key) << c.Line;
        EXPECT_EQ(entry->Value, c.Value) << c.Line;
    }
}

TEST(CommentBlockTest, ReadsTheCommentsDirectlyAboveWithMarkersStripped) {
    TMemIniFile php = Read(kPhp, false);
    EXPECT_EQ(php.CommentAbove(0, kPhpMaxExecution),
              (std::vector<std::string>{"Maximum execution time of each script, in seconds",
                                        "http://php.net/max-execution-time"}));
    // Commented-out entries are rows of their own, not part of a block.
    EXPECT_EQ(php.CommentAbove(0, 12), std::vector<std::string>{});
    EXPECT_EQ(php.CommentAbove(0, 10), std::vector<std::string>{"Whether to allow extensions"});
    EXPECT_EQ(php.CommentAbove(1, kDateTimezone),
              std::vector<std::string>{"Defines the default timezone used by the date functions"});
    // A blank line ends the first section: nothing directly above the second header.
    EXPECT_EQ(php.CommentAbove(1, -1), std::vector<std::string>{});
    EXPECT_EQ(php.CommentAbove(0, -1), std::vector<std::string>{});
    TMemIniFile unit = Read(kUnit, true);
    EXPECT_EQ(unit.CommentAbove(0, -1),
              std::vector<std::string>{"/etc/systemd/system/web.service"});
    EXPECT_EQ(unit.CommentAbove(1, 1),
              std::vector<std::string>{"Prepare the runtime folder first"});
    EXPECT_THROW(unit.CommentAbove(1, 99), EStringListError);
}

TEST(CommentBlockTest, KeepsUnchangedLinesAndTheBlocksOwnStyle) {
    // Indented markers with two blanks; a line indented further keeps its further blanks. New
    // lines take the block's style; a line read as it was stays.
    TMemIniFile ini = Read("[S]\n  ;  first\n  ;    indented\nk=v\n", false);
    EXPECT_EQ(ini.CommentAbove(0, 2), (std::vector<std::string>{"first", "  indented"}));
    EXPECT_TRUE(ini.SetCommentAbove(0, 2, {"first", "", "third", "  indented"}));
    EXPECT_EQ(ini.SaveToText(), "[S]\n  ;  first\n  ;\n  ;  third\n  ;    indented\nk=v\n");
    EXPECT_EQ(ini.CommentAbove(0, 4),
              (std::vector<std::string>{"first", "", "third", "  indented"}));
    // Without a block the lines get "; " (with hash comments "# "), above the line.
    TMemIniFile bare = Read("[S]\nk=v\n", true);
    EXPECT_TRUE(bare.SetCommentAbove(0, 0, {"the key"}));
    EXPECT_EQ(bare.SaveToText(), "[S]\n# the key\nk=v\n");
    EXPECT_EQ(bare.CommentAbove(0, 1), std::vector<std::string>{"the key"});
}

TEST(CommentBlockTest, ASectionAnEditAddedHasNoBlockAboveItsHeader) {
    TMemIniFile ini = Read("[A]\na=1\n", false);
    ini.WriteString("B", "b", "2");
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    EXPECT_FALSE(ini.SetCommentAbove(1, -1, {"x"}));
    EXPECT_TRUE(journal.Empty());
    EXPECT_EQ(ini.CommentAbove(1, -1), std::vector<std::string>{});
}

TEST(SectionTextTest, IsTheStretchSavingWrites) {
    TMemIniFile php = Read(kPhp, false);
    EXPECT_EQ(php.SectionText(0) + php.SectionText(1), kPhp);
    php.RenameSectionAt(1, "Time");
    php.WriteString("Time", "date.timezone", "UTC");
    EXPECT_EQ(php.SectionText(1),
              "[Time]\r\ndate.timezone=UTC\r\n"
              "; Defines the default timezone used by the date functions\r\n"
              ";date.timezone =\r\n");
    php.WriteString("New", "k", "v");
    EXPECT_EQ(php.SectionText(2), "[New]\r\nk=v\r\n");
    EXPECT_THROW(php.SectionText(3), EStringListError);
}

TEST(SectionTextTest, AddedSectionWrittenBackStaysSetApart) {
    TMemIniFile ini = Read("[A]\na=1", false);
    ini.WriteString("B", "b", "2");
    const std::string saved = ini.SaveToText();
    ASSERT_EQ(saved, "[A]\na=1\n\n[B]\nb=2\n");
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    // The same text again changes nothing.
    ini.SetSectionText(1, "b=2\n");
    EXPECT_TRUE(journal.Empty());
    ini.SetSectionText(1, "b=3\n; note\n");
    EXPECT_EQ(ini.SaveToText(), "[A]\na=1\n\n[B]\nb=3\n; note\n");
    EXPECT_EQ(ini.GetString("B", "b", "?"), "3");
    // Later edits of the section work on the new text.
    ini.WriteString("B", "c", "4");
    EXPECT_EQ(ini.SaveToText(), "[A]\na=1\n\n[B]\nb=3\nc=4\n; note\n");
    journal.Undo(ini);
    EXPECT_EQ(ini.SaveToText(), saved);
}

TEST(SectionTextTest, AnEmptyBodyKeepsTheHeaderLine) {
    TMemIniFile ini = Read("[ A ]  \r\na=1\r\n[B]\r\nb=2\r\n", false);
    ini.SetSectionText(0, "");
    EXPECT_EQ(ini.SaveToText(), "[ A ]  \r\n[B]\r\nb=2\r\n");
    EXPECT_EQ(ini.SectionLineCount(0), 0);
    // A header without a line end gets one before the body.
    TMemIniFile last = Read("[A]", false);
    last.SetSectionText(0, "a=1");
    EXPECT_EQ(last.SaveToText(), "[A]\r\na=1");
}

TEST(EntryEditTest, RefusesLinesOfTheWrongKind) {
    TMemIniFile php = Read(kPhp, false);
    TDocumentJournal journal;
    php.SetJournal(&journal);
    EXPECT_EQ(php.EnableEntry(0, kPhpMaxExecution), -1);
    EXPECT_EQ(php.EnableEntry(0, 1), -1);
    EXPECT_FALSE(php.DeleteCommentedEntry(0, kPhpMaxExecution));
    EXPECT_TRUE(journal.Empty());
    EXPECT_THROW(php.DeleteCommentedEntry(0, 14), EStringListError);
    EXPECT_THROW(php.EnableEntry(0, 14), EStringListError);
    EXPECT_THROW(php.DisableEntry(0, 2), EStringListError);
    EXPECT_THROW(php.DisableEntry(2, 0), EStringListError);
}

}  // namespace

// A comment block set reads back as set, also when an empty line of it keeps an old line whose
// blanks only the removed lines' style made empty.
TEST(CommentBlockTest, EmptyLinesReadBackEmpty) {
    struct TCase {
        const char* Text;
        std::vector<std::string> Set;
    };
    const TCase cases[] = {
        {";  \n;  a\n[S]\nk=v\n", {""}},
        {";  \n;  a\n[S]\nk=v\n", {"", "b"}},
        {"[S]\nk=v\n;  \n;  a\n[T]\n", {""}},
        {";\n; a\n[S]\n", {""}},
    };
    for (const TCase& c : cases) {
        TMemIniFile ini("");
        ini.SetKeepLayout(true);
        ini.LoadFromText(c.Text);
        const int index = ini.SectionCount() - 1;
        ASSERT_TRUE(ini.SetCommentAbove(index, -1, c.Set)) << c.Text;
        EXPECT_EQ(ini.CommentAbove(index, -1), c.Set) << c.Text;
        TMemIniFile reread("");
        reread.SetKeepLayout(true);
        reread.LoadFromText(ini.SaveToText());
        EXPECT_EQ(reread.CommentAbove(index, -1), c.Set) << c.Text;
    }
}

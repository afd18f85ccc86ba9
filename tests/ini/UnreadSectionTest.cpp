// A lookup or a write of one key in a section whose lines are not read in works on the section's
// text and on the edits kept beside it. Each must give what the same operation gives once the
// section is read in: the same values, lines and keys, the same bytes in both save styles, and
// the same again after further operations of every kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"

namespace {

struct TFixture {
    std::string Name;
    std::string Text;
    bool HashComments = false;
};

// A section long enough that lookups in it build a key table instead of scanning it, with a
// repeated key, comments, blank lines and lines with blanks around "=".
std::string LongSection() {
    std::string text = "[long]\r\ndup=first\r\n";
    for (int i = 0; i < 600; ++i) {
        text += (i % 7 == 0 ? "  item" : "item") + std::to_string(i) + (i % 5 == 0 ? " = " : "=") +
                std::to_string(i * 3) + "\r\n";
        if (i % 50 == 0) text += "; note " + std::to_string(i) + "\r\n\r\n";
        if (i == 300) text += "DUP = last\r\n";
    }
    return text + "; the end\r\n";
}

// A section whose body is just past the size up to which lookups scan it (4 KiB): the second
// lookup builds a key table over a few hundred lines.
std::string JustPastTheScanSize() {
    std::string body = "k=1\r\nK=2\r\n";
    for (int i = 0; body.size() < 4090; ++i)
        body += "fill" + std::to_string(i) + (i % 9 == 0 ? " = " : "=") + "x\r\n";
    body += "k = 3\r\nk2=2\r\n";
    return "[s]\r\n" + body + "[t]\r\nk=9\r\n";
}

std::vector<TFixture> Fixtures() {
    return {
        {"repeated keys", "[s]\r\nk=1\r\nK=2\r\nother=x\r\nk = 3\r\n[t]\r\nk=9\r\n"},
        {"mixed case", "[s]\nKey=1\nkEY=2\nvalue=Key\n[S]\nK=upper section\n"},
        {"blanks around equals", "[s]\n  k  =  1  \n\tk2\t=\t2\n k3= \n= empty name\n[t]\n"},
        {"comments", "; top\n[s]\n;k=commented\n# k=hash\nk=1\n; after\n\n[t]\n#x\n"},
        {"hash comments", "; top\n[s]\n;k=commented\n# k=hash\nk=1\n; after\n\n[t]\n#x\n", true},
        {"CR only", "[s]\rk=1\r\rk2 = 2\r[t]\rk=t\r"},
        {"no final line end", "[t]\nx=1\n[s]\nk = 1\n; c\nk2=2"},
        {"no stored lines", "[s]\n; only a comment\n\n[t]\nk=1\n"},
        {"header at the end", "[t]\nk=1\n[s]"},
        {"bare lines", "[s]\nbare line\nk=1\nanother one\n[t]\n"},
        {"mark and values with =", "\xEF\xBB\xBF[s]\r\nk=a=b\r\n k2 == c \r\n"},
        {"long section", LongSection() + "[s]\r\nk=1\r\n"},
        {"just past the scan size", JustPastTheScanSize()},
    };
}

// One get (Value null) or set.
struct TOp {
    const char* Section;
    const char* Key;
    const char* Value;
};

const TOp kOps[] = {
    {"s", "k", nullptr},
    {"s", "K", "new value"},
    {"s", "k", "1"},
    {"s", "k2", "2"},
    {"s", "absent", nullptr},
    {"s", "absent", "added"},
    {"s", "", "empty name"},
    {"s", "k3", ""},
    {"S", "kEY", "x y"},
    {"t", "k", "t"},
    {"t", "x", nullptr},
    {"long", "item300", "changed"},
    {"long", "dup", nullptr},
    {"long", "DUP", "again"},
    {"long", "item0", "0"},
    {"long", "brand new", "v"},
    {"long", "ITEM7", nullptr},
    {"missing", "k", "made"},
};

void Apply(TMemIniFile& ini, const TOp& op, std::string& seen) {
    if (op.Value) {
        ini.WriteString(op.Section, op.Key, op.Value);
    } else {
        seen += ini.GetString(op.Section, op.Key, "(none)") + '\n';
    }
}

TMemIniFile Load(const TFixture& fixture) {
    TMemIniFile ini("");
    ini.LoadFromText(fixture.Text);
    ini.SetHashComments(fixture.HashComments);
    return ini;
}

// Every section read in, as the document did at each first lookup before.
void ReadIn(TMemIniFile& ini) {
    for (int i = 0; i < ini.SectionCount(); ++i)
        ini.SectionLineCount(i);
}

std::string Saved(TMemIniFile& ini, bool keepLayout) {
    const bool was = ini.KeepLayout();
    ini.SetKeepLayout(keepLayout);
    std::string text = ini.SaveToText();
    EXPECT_EQ(ini.TextSize(), text.size());
    ini.SetKeepLayout(was);
    return text;
}

// What the document shows without reading anything in: both save styles, each section's text,
// lines and keys.
std::string Observe(TMemIniFile& ini) {
    std::string seen = Saved(ini, true) + "\n--\n" + Saved(ini, false) + "\n--\n";
    for (int i = 0; i < ini.SectionCount(); ++i) {
        seen += ini.SectionText(i) + "\n--\n";
        TStringList lines;
        TStringList keys;
        ini.GetSectionLines(ini.SectionName(i), lines);
        ini.GetSectionKeys(ini.SectionName(i), keys);
        seen += lines.Text() + "--\n" + keys.Text() + "--\n";
    }
    seen += ini.TextsAreUtf8() ? "utf-8\n" : "bytes\n";
    return seen;
}

// The lines as read in, and how each section's text is told apart.
std::string ObserveReadIn(TMemIniFile& ini) {
    std::string seen;
    for (int i = 0; i < ini.SectionCount(); ++i) {
        for (int j = 0; j < ini.SectionLineCount(i); ++j)
            seen += std::string(ini.LineAt(i, j)) + '\n';
        const TSectionLayout layout = ini.SectionLayout(i);
        seen += layout.Text;
        for (const TLayoutLine& line : layout.Lines)
            seen += std::to_string(static_cast<int>(line.Kind)) + ':' + std::to_string(line.Line);
        seen += "\n--\n";
    }
    return seen;
}

}  // namespace

// Each get or set first on a document just read, then every other one after it, on a document
// whose sections are not read in and on one whose sections all are.
TEST(UnreadSection, GetAndSetGiveWhatTheyGiveOnSectionsReadIn) {
    for (const TFixture& fixture : Fixtures()) {
        for (const TOp& first : kOps) {
            SCOPED_TRACE(fixture.Name + ": " + first.Section + "/" + first.Key);
            TMemIniFile lazy = Load(fixture);
            TMemIniFile read = Load(fixture);
            ReadIn(read);
            std::string lazySeen;
            std::string readSeen;
            Apply(lazy, first, lazySeen);
            Apply(read, first, readSeen);
            ASSERT_EQ(lazySeen, readSeen);
            ASSERT_EQ(Observe(lazy), Observe(read));
            for (const TOp& next : kOps) {
                Apply(lazy, next, lazySeen);
                Apply(read, next, readSeen);
                ASSERT_EQ(lazySeen, readSeen) << next.Section << "/" << next.Key;
            }
            ASSERT_EQ(Observe(lazy), Observe(read));
            // Read in at last, the edits kept beside the text become the section's lines.
            ASSERT_EQ(ObserveReadIn(lazy), ObserveReadIn(read));
            ASSERT_EQ(Observe(lazy), Observe(read));
        }
    }
}

// After sets on sections not read in, every other kind of operation gives what it gives on the
// sections read in, journal and undo included.
TEST(UnreadSection, EditsBesideTheTextMeetEveryOtherOperation) {
    using TStep = std::function<void(TMemIniFile&)>;
    const auto journalled = [](const TStep& step) {
        return [step](TMemIniFile& ini) {
            TDocumentJournal journal;
            ini.SetJournal(&journal);
            step(ini);
            ini.SetJournal(nullptr);
            const std::string after = Observe(ini);
            journal.Undo(ini);
            journal.Redo(ini);
            EXPECT_EQ(Observe(ini), after);
            journal.Undo(ini);
        };
    };
    const struct {
        const char* Name;
        TStep Step;
    } steps[] = {
        {"delete a key", [](TMemIniFile& ini) { ini.DeleteKey("s", "k"); }},
        {"delete the added key", [](TMemIniFile& ini) { ini.DeleteKey("s", "added"); }},
        {"erase the section", [](TMemIniFile& ini) { ini.EraseSection("s"); }},
        {"rename the section",
         [](TMemIniFile& ini) { ini.RenameSectionAt(ini.SectionIndex("s"), "renamed"); }},
        {"write the body back",
         [](TMemIniFile& ini) { ini.SetSectionText(ini.SectionIndex("s"), "k=body\n"); }},
        {"hash comments on", [](TMemIniFile& ini) { ini.SetHashComments(true); }},
        {"hash comments off", [](TMemIniFile& ini) { ini.SetHashComments(false); }},
        {"a set in the journal", journalled([](TMemIniFile& ini) {
             ini.WriteString("s", "k", "journalled");
             ini.WriteString("s", "another", "1");
         })},
        {"an erase in the journal", journalled([](TMemIniFile& ini) { ini.EraseSection("s"); })},
        {"a body in the journal",
         journalled([](TMemIniFile& ini) { ini.SetSectionText(ini.SectionIndex("s"), "x=1\n"); })},
        {"lines set by place",
         [](TMemIniFile& ini) {
             TStringList lines;
             ini.GetSectionLines("s", lines);
             lines.Add("end=1");
             ini.SetSectionLinesAt(ini.SectionIndex("s"), lines);
         }},
        {"comment above the first line",
         [](TMemIniFile& ini) { ini.SetCommentAbove(ini.SectionIndex("s"), 0, {"note"}); }},
        {"load another text", [](TMemIniFile& ini) { ini.LoadFromText("[s]\nk=other\n"); }},
    };
    for (const TFixture& fixture : Fixtures()) {
        for (const auto& step : steps) {
            SCOPED_TRACE(fixture.Name + ": " + step.Name);
            TMemIniFile lazy = Load(fixture);
            TMemIniFile read = Load(fixture);
            // The sections the sets go to, as the sets read them in before.
            for (const char* name : {"s", "long"}) {
                if (read.SectionIndex(name) >= 0) read.SectionLineCount(read.SectionIndex(name));
            }
            for (TMemIniFile* ini : {&lazy, &read}) {
                ini->WriteString("s", "K", "set");
                ini->WriteString("s", "added", "new");
                ini->WriteString("long", "item42", "set");
                step.Step(*ini);
            }
            ASSERT_EQ(Observe(lazy), Observe(read));
            lazy.WriteString("s", "k", "after");
            read.WriteString("s", "k", "after");
            ASSERT_EQ(Observe(lazy), Observe(read));
            ASSERT_EQ(ObserveReadIn(lazy), ObserveReadIn(read));
        }
    }
}

// A section of many keys, looked up and written thousands of times (past every threshold: the
// key table is built, grows, and files many edits) reads like the same section read in.
TEST(UnreadSection, ManyEditsOfALongSection) {
    TFixture fixture{"long", LongSection()};
    TMemIniFile lazy = Load(fixture);
    TMemIniFile read = Load(fixture);
    ReadIn(read);
    std::string lazySeen;
    std::string readSeen;
    for (int i = 0; i < 3000; ++i) {
        const std::string key = (i % 3 == 0 ? "ITEM" : "item") + std::to_string(i * 7 % 1400);
        const std::string value = "v" + std::to_string(i);
        const TOp op{"long", key.c_str(), i % 4 == 3 ? nullptr : value.c_str()};
        Apply(lazy, op, lazySeen);
        Apply(read, op, readSeen);
    }
    EXPECT_EQ(lazySeen, readSeen);
    EXPECT_EQ(Observe(lazy), Observe(read));
    EXPECT_EQ(ObserveReadIn(lazy), ObserveReadIn(read));
}

// A section of megabytes, its lines of very different lengths: 70 KB of short lines between
// megabytes of long ones, where samples of the text see long lines only (the key table is made
// for too few lines and must grow). Looked up and written all over.
TEST(UnreadSection, ALongSectionOfUnevenLines) {
    std::string text = "[big]\n";
    const auto longLines = [&text](int from, int to) {
        for (int i = from; i < to; ++i)
            text += "long" + std::to_string(i) + "=" + std::string(700, 'x') + "\n";
    };
    longLines(0, 140);
    for (int i = 0; i < 8000; ++i)
        text += (i % 3 == 0 ? " k" : "k") + std::to_string(i) + (i % 4 == 0 ? " = v\n" : "=v\n");
    longLines(140, 4500);
    const TFixture fixture{"uneven", text};
    TMemIniFile lazy = Load(fixture);
    TMemIniFile read = Load(fixture);
    ReadIn(read);
    std::string lazySeen;
    std::string readSeen;
    for (int i = 0; i < 3000; ++i) {
        const std::string key =
            i % 2 == 0 ? "K" + std::to_string(i * 53 % 8500) : "long" + std::to_string(i);
        const std::string value = "w" + std::to_string(i);
        const TOp op{"big", key.c_str(), i % 3 == 2 ? nullptr : value.c_str()};
        Apply(lazy, op, lazySeen);
        Apply(read, op, readSeen);
    }
    EXPECT_EQ(lazySeen, readSeen);
    EXPECT_EQ(Saved(lazy, true), Saved(read, true));
    EXPECT_EQ(Saved(lazy, false), Saved(read, false));
}

// Once lookups have made a section's key table, the editor's format writes the lines between
// those the table told may not stand as they are written without looking at each. A line of
// each kind that does not stand (or that looks close to one), put at each place among lines
// that do, comes out as it does from the section read in; so do the lines around sets.
TEST(UnreadSection, OddLinesAmongLinesThatStandAsWritten) {
    const struct {
        const char* Name;
        const char* Line;
        bool HashComments;
    } kinds[] = {
        {"blank first", " k=v\r\n", false},
        {"tab last", "k=v\t\r\n", false},
        {"blank before =", "k =v\r\n", false},
        {"blank after =", "k= v\r\n", false},
        {"blank beside a later =", "k=v = w\r\n", false},
        {"comment", ";k=v\r\n", false},
        {"hash comment", "#k=v\r\n", true},
        {"hash line kept", "#k=v\r\n", false},
        {"empty line", "\r\n", false},
        {"blanks only", " \t\r\n", false},
        {"LF only", "k=v\n", false},
        {"CR only", "k=v\r", false},
        {"CR CR LF", "k=v\r\r\n", false},
        {"empty value", "k=\r\n", false},
        {"empty name", "=v\r\n", false},
        {"only =", "=\r\n", false},
        {"no =", "bare\r\n", false},
        {"control byte inside", "k=\x01v\r\n", false},
        {"byte above 0x7F", "\xC3\xA9=\xC3\xA9\r\n", false},
    };
    constexpr int kLines = 600;
    for (const auto& kind : kinds) {
        for (const int place : {0, 1, 2, 3, 5, 8, 13, 21, 300, kLines - 2, kLines - 1, kLines}) {
            for (const char* after : {"[t]\r\nx=1\r\n", "", "last=no line end"}) {
                SCOPED_TRACE(std::string(kind.Name) + " after line " + std::to_string(place) +
                             ", then " + after);
                std::string text = "[s]\r\n";
                for (int i = 0; i <= kLines; ++i) {
                    if (i == place) text += kind.Line;
                    if (i < kLines) text += "key" + std::to_string(i) + "=v\r\n";
                }
                text += after;
                const TFixture fixture{kind.Name, text, kind.HashComments};
                TMemIniFile lazy = Load(fixture);
                TMemIniFile read = Load(fixture);
                ReadIn(read);
                for (TMemIniFile* ini : {&lazy, &read}) {
                    for (const char* key : {"key1", "key2", "k"})
                        ini->GetString("s", key, "");
                }
                ASSERT_EQ(Saved(lazy, false), Saved(read, false));
                for (TMemIniFile* ini : {&lazy, &read}) {
                    // The line at the odd one's place, those around it, the first and the last.
                    for (const int at : {place - 1, place, place + 1, 0, kLines - 1})
                        ini->WriteString("s", "key" + std::to_string(at), "set");
                    ini->WriteString("s", "k", "set too");
                    ini->WriteString("s", "added", "new");
                }
                ASSERT_EQ(Saved(lazy, false), Saved(read, false));
                // The rule for "#" lines changed after the table was made.
                lazy.SetHashComments(!kind.HashComments);
                read.SetHashComments(!kind.HashComments);
                ASSERT_EQ(Saved(lazy, false), Saved(read, false));
            }
        }
    }
}

// Undoing and redoing recorded document changes: the document comes back byte for byte, with
// its section order, duplicate names, the lookups that follow from them and what a keep-layout
// save writes.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "support/TestFiles.h"

namespace {

// Built on an empty path, so the text given here is the document's whole content.
TMemIniFile Parse(const std::string& text) {
    TMemIniFile ini("");
    ini.LoadFromText(text);
    return ini;
}

// Everything a document holds: its bytes as saved in either style, and what lookups find.
std::string Snapshot(TMemIniFile& ini) {
    // The first save relies on the keep-layout flag being off when the function is called, and the
    // flag is off again when it returns. Switching it is why the document is taken by non-const
    // reference. A document that should go on saving with its layout needs the flag set again
    // after a snapshot.
    std::string out = ini.SaveToText();
    ini.SetKeepLayout(true);
    out += "|layout:" + ini.SaveToText();
    ini.SetKeepLayout(false);
    TStringList names;
    ini.GetSectionNames(names);
    // Lookup by name reaches the last section of that name. For [S], [T], [s] the lines of the
    // last one therefore appear twice, and an undo that puts sections back in another order
    // changes the text.
    for (int i = 0; i < names.Count(); ++i) {
        TStringList lines;
        ini.GetSectionLines(names[i], lines);
        out += "|" + names.Strings(i) + ":" + lines.Text();
        // Each line's name is also looked up through GetString, which for a repeated key answers
        // with the last match. A lookup that finds nothing adds "?", so an index that no longer
        // fits the lines shows up as a different snapshot.
        for (int j = 0; j < lines.Count(); ++j)
            out += ini.GetString(names[i], lines.NameOf(j), "?");
    }
    return out;
}

// One edit on one text, with the places the journal should report for it. Section and Line count
// from 0. A Line of -1 stands for the section as a whole, and -1 for both means there is no
// section left to show, as after undoing an added section or redoing an erased one.
struct TJournalCase {
    const char* Name;
    const char* Text;
    std::function<void(TMemIniFile&)> Edit;
    // Where the first change was (an undo shows it) and where the last one is.
    TDocumentJournal::TPlace UndoPlace;
    // Counted in the document as it is after the redo, so a section that was renamed by rewriting
    // it has its new position at the end here.
    TDocumentJournal::TPlace RedoPlace;
};

// Renames a section as the editor does: its lines are written anew under the new name.
void Rename(TMemIniFile& ini, const std::string& from, const std::string& to) {
    TStringList lines;
    // The lines are copied out first because ReplaceSectionLines erases the old section before it
    // writes the new one.
    ini.GetSectionLines(from, lines);
    ini.ReplaceSectionLines(from, to, lines);
}

const char* const kServer = "[Server]\r\nhost=alpha\r\nport=80\r\n[Client]\r\nserver=alpha\r\n";
// Comments, blank lines, spacing and a text before the first section: what keep-layout saving
// keeps and the editor's format drops.
const char* const kCommented =
    "; settings\n\n[Server]\n; the host\nhost = alpha\n\n  port=80   ; web\nname=a\n"
    "[Client]\n# client side\nserver =alpha\n\n";

// Each case starts from its own freshly parsed document and its own journal, so cases cannot
// influence each other.
class DocumentJournalTest : public testing::TestWithParam<TJournalCase> {};

// Takes a snapshot before and after the edit, then goes undo, redo, undo, redo and compares at
// every stop. The second round matters because the journal has to be able to reverse its own undo
// and redo, not just the first edit.
TEST_P(DocumentJournalTest, UndoRestoresAndRedoRepeatsExactly) {
    const TJournalCase& c = GetParam();
    TMemIniFile ini = Parse(c.Text);
    const std::string before = Snapshot(ini);
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    c.Edit(ini);
    // Recording ends before the undo, so the changes made by Undo and Redo are not themselves made
    // under an attached journal.
    ini.SetJournal(nullptr);
    const std::string after = Snapshot(ini);
    ASSERT_FALSE(journal.Empty());
    // Guards the comparisons below: if the edit changed nothing, undo and redo could do nothing as
    // well and still pass.
    ASSERT_NE(before, after);

    journal.Undo(ini);
    EXPECT_EQ(Snapshot(ini), before);
    // The place is compared in both parts, so a right section with a wrong line still fails.
    EXPECT_EQ(journal.UndoPlace().Section, c.UndoPlace.Section);
    EXPECT_EQ(journal.UndoPlace().Line, c.UndoPlace.Line);
    journal.Redo(ini);
    EXPECT_EQ(Snapshot(ini), after);
    EXPECT_EQ(journal.RedoPlace().Section, c.RedoPlace.Section);
    EXPECT_EQ(journal.RedoPlace().Line, c.RedoPlace.Line);
    journal.Undo(ini);
    EXPECT_EQ(Snapshot(ini), before);
    // The lookups after an undo see the restored lines (the indexes are not stale).
    journal.Redo(ini);
    EXPECT_EQ(Snapshot(ini), after);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, DocumentJournalTest,
    testing::Values(TJournalCase{"ValueReplaced",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.WriteString("Server", "port", "81"); },
                                 {0, 1},
                                 {0, 1}},
                    TJournalCase{"KeyAppended",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.WriteString("Client", "k", ""); },
                                 {1, 1},
                                 {1, 1}},
                    TJournalCase{"KeyChanged",
                                 kServer,
                                 [](TMemIniFile& ini) {
                                     ini.DeleteKey("Server", "host");
                                     ini.WriteString("Server", "name", "alpha");
                                 },
                                 {0, 0},
                                 {0, 1}},
                    TJournalCase{"EntryDeleted",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.DeleteKey("Server", "host"); },
                                 {0, 0},
                                 {0, 0}},
                    TJournalCase{"SectionAdded",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.WriteString("New", " ", ""); },
                                 {-1, -1},
                                 {2, 0}},
                    TJournalCase{"AddOnExistingName",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.WriteString("server", " ", ""); },
                                 {0, 2},
                                 {0, 2}},
                    TJournalCase{"SectionErased",
                                 kServer,
                                 [](TMemIniFile& ini) { ini.EraseSection("Server"); },
                                 {0, -1},
                                 {-1, -1}},
                    TJournalCase{"LaterOfTwoNamesErased",
                                 "[S]\na=1\n[T]\n[s]\nb=2\n",
                                 [](TMemIniFile& ini) { ini.EraseSection("S"); },
                                 {2, -1},
                                 {-1, -1}},
                    TJournalCase{"Renamed",
                                 kServer,
                                 [](TMemIniFile& ini) { Rename(ini, "Server", "Host"); },
                                 {0, -1},
                                 {1, 1}},
                    TJournalCase{"RenamedOntoAnother",
                                 kServer,
                                 [](TMemIniFile& ini) { Rename(ini, "Server", "client"); },
                                 {0, -1},
                                 {0, 2}},
                    TJournalCase{"RenamedWithRepeatsAndBareLines",
                                 "[S]\nk=1\nbare\nK=2\n=x\n[T]\n",
                                 [](TMemIniFile& ini) { Rename(ini, "S", "U"); },
                                 {0, -1},
                                 {1, 0}},
                    TJournalCase{"EmptySectionRenamed",
                                 "[A]\n[B]\nb=1\n",
                                 [](TMemIniFile& ini) { Rename(ini, "A", "C"); },
                                 {0, -1},
                                 {1, -1}},
                    TJournalCase{"CommentedEntryDeleted",
                                 kCommented,
                                 [](TMemIniFile& ini) { ini.DeleteKey("Server", "port"); },
                                 {0, 1},
                                 {0, 1}},
                    TJournalCase{"CommentedEntriesDeletedAndAdded",
                                 kCommented,
                                 [](TMemIniFile& ini) {
                                     ini.DeleteKey("Server", "name");
                                     ini.WriteString("Server", "extra", "1");
                                     ini.DeleteKey("Server", "host");
                                     ini.WriteString("Server", "port", "81");
                                 },
                                 {0, 2},
                                 {0, 0}},
                    TJournalCase{"CommentedSectionErased",
                                 kCommented,
                                 [](TMemIniFile& ini) { ini.EraseSection("Server"); },
                                 {0, -1},
                                 {-1, -1}},
                    TJournalCase{"CommentedSectionRenamed",
                                 kCommented,
                                 [](TMemIniFile& ini) { Rename(ini, "Server", "Host"); },
                                 {0, -1},
                                 {1, 2}},
                    TJournalCase{"CommentedSectionLinesWrittenBack",
                                 kCommented,
                                 [](TMemIniFile& ini) {
                                     // The section is erased and written again at the end. Client
                                     // was last already, so it stays section 1, and its second new
                                     // line, timeout, is the last change at {1, 1}.
                                     TStringList lines;
                                     lines.Add("server=beta");
                                     lines.Add("timeout=5");
                                     ini.ReplaceSectionLines("Client", "Client", lines);
                                 },
                                 {1, -1},
                                 {1, 1}},
                    TJournalCase{"RenamedInPlace",
                                 kCommented,
                                 [](TMemIniFile& ini) { ini.RenameSectionAt(0, "Host"); },
                                 {0, -1},
                                 {0, -1}},
                    TJournalCase{"LinesSetInPlace",
                                 kCommented,
                                 [](TMemIniFile& ini) {
                                     TStringList lines;
                                     lines.Add("host=beta");
                                     lines.Add("name=a");
                                     lines.Add("new=1");
                                     lines.Add("newer=2");
                                     ini.SetSectionLinesAt(0, lines);
                                 },
                                 {0, 0},
                                 {0, 3}},
                    TJournalCase{"LineReplacedInPlace",
                                 kCommented,
                                 [](TMemIniFile& ini) {
                                     // The two edits are in different sections, so the undo place
                                     // comes from the first one, {0, 1}, and the redo place from
                                     // the second, {1, 0}. The second edit puts "client=" before
                                     // the whole old line, which gives the line a new name and a
                                     // value that holds an equals sign.
                                     ini.ReplaceLineAt(0, 1, "port=81");
                                     ini.ReplaceLineAt(1, 0,
                                                       "client=" + std::string(ini.LineAt(1, 0)));
                                 },
                                 {0, 1},
                                 {1, 0}},
                    TJournalCase{"ByteOrderMarkKept",
                                 "\xEF\xBB\xBF[A]\na=1\n",
                                 [](TMemIniFile& ini) { ini.EraseSection("A"); },
                                 {0, -1},
                                 {-1, -1}}),
    [](const testing::TestParamInfo<TJournalCase>& param) { return param.param.Name; });

// Every section of a real file erased, emptied, renamed and written back, each as its own step,
// all undone: a keep-layout save writes the file's bytes again, and a later edit saves as it
// would on the file just opened.
class DocumentJournalLayoutTest : public testing::TestWithParam<const char*> {};

// Each step has a journal of its own, unlike the cases above, so this also tests that many
// journals undone one after another lead back to the file.
TEST_P(DocumentJournalLayoutTest, UndoneStepsSaveTheFileAsItWas) {
    TTempDir dir;
    // The bytes are read raw and written to a temporary copy, so the test data itself is never
    // saved over and the comparison covers line ends and encoding marks.
    const std::string original = ReadBytes(std::string(DAZ_TEST_DATA) + "/layout/" + GetParam());
    const std::string path = dir.File("doc.ini");
    WriteBytes(path, original);
    // The constructor loads the file, so keep-layout is switched on after loading.
    TMemIniFile ini(path);
    ini.SetKeepLayout(true);
    TStringList names;
    ini.GetSectionNames(names);
    // The first and the last name are used by index further down, which needs at least one
    // section.
    ASSERT_FALSE(names.Empty());

    // The vector may move its journals when it grows. That does no harm here because the document
    // is detached after each step, so it holds no pointer to an element when the next one is
    // added.
    std::vector<TDocumentJournal> steps;
    const auto step = [&](const std::function<void()>& edit) {
        // emplace_back returns the new element, and its address stays valid for this edit, since
        // nothing is added to the vector until the next step.
        ini.SetJournal(&steps.emplace_back());
        edit();
        ini.SetJournal(nullptr);
    };
    for (int i = 0; i < names.Count(); ++i) {
        const std::string name = names.Strings(i);
        TStringList lines;
        ini.GetSectionLines(name, lines);
        // Every second line's key is deleted. The names come from the copy in lines, so the
        // deletions do not shift the positions being walked.
        step([&] {
            for (int j = 0; j < lines.Count(); j += 2)
                ini.DeleteKey(name, lines.NameOf(j));
        });
        step([&] { ini.WriteString(name, "added", "1"); });
        // This writes the original lines back under a new name, including the keys the first step
        // deleted, and moves the section to the end. The next step erases it there.
        step([&] { ini.ReplaceSectionLines(name, name + "2", lines); });
        step([&] { ini.EraseSection(name + "2"); });
    }
    step([&] { ini.WriteString("New", "k", "v"); });
    ASSERT_NE(ini.SaveToText(), original);
    // Latest step first: each journal describes the document as its own step left it, so it can be
    // undone only after the steps that followed it.
    for (auto journal = steps.rbegin(); journal != steps.rend(); ++journal)
        journal->Undo(ini);
    ini.Save();
    EXPECT_EQ(ReadBytes(path), original);

    // The undone document is compared with one just loaded from the same bytes. Equal bytes alone
    // would not show remains of the undone steps inside the model; making the same edits on both
    // can bring them out.
    TMemIniFile fresh(path);
    fresh.SetKeepLayout(true);
    for (TMemIniFile* doc : {&ini, &fresh}) {
        TStringList keys;
        // The keys are read from the document being edited. The check for an empty list is needed
        // because a section may have no lines, and then there is no keys[0].
        doc->GetSectionKeys(names[0], keys);
        if (!keys.Empty()) doc->DeleteKey(names[0], keys[0]);
        doc->WriteString(names[names.Count() - 1], "later", "x");
    }
    EXPECT_EQ(ini.SaveToText(), fresh.SaveToText());
}

INSTANTIATE_TEST_SUITE_P(Files, DocumentJournalLayoutTest,
                         testing::Values("php-like.ini", "systemd-unit.ini",
                                         "editorconfig-root-above-sections.ini",
                                         "git-config-tabs.ini", "desktop-entry.ini", "bom-crlf.ini",
                                         "lf-no-final-newline.ini", "utf16le-crlf.ini"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name. The name is cut at the first dot and other characters become
                             // underscores, so "git-config-tabs.ini" gives git_config_tabs. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name;
                             for (const char* c = param.param; *c && *c != '.'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Four calls that find nothing to do: the value is already 80, the key and the section do not
// exist, and "client" matches the existing Client regardless of case.
TEST(DocumentJournal, SameBytesAgainRecordNothing) {
    TMemIniFile ini = Parse(kServer);
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    ini.WriteString("Server", "port", "80");
    ini.DeleteKey("Server", "missing");
    ini.EraseSection("Missing");
    ini.EnsureSection("client");
    EXPECT_TRUE(journal.Empty());
}

// The edits build on each other: Client is erased and made anew, then Server, reduced to port=1,
// is renamed onto it. What remains is one section with x=y and port=1, so undoing in any order but
// the reverse would meet positions that do not fit.
TEST(DocumentJournal, AJournalOfManyEditsUndoesThemInReverse) {
    TMemIniFile ini = Parse(kServer);
    const std::string before = Snapshot(ini);
    TDocumentJournal journal;
    ini.SetJournal(&journal);
    ini.WriteString("Server", "port", "1");
    ini.EraseSection("Client");
    ini.WriteString("Client", "x", "y");
    ini.DeleteKey("Server", "host");
    Rename(ini, "Server", "Client");
    ini.SetJournal(nullptr);
    const std::string after = Snapshot(ini);
    // Repeated rounds check that the journal loses nothing when it goes back and forth. ASSERT
    // ends the test at the first bad round, as later ones would start from a wrong document.
    for (int round = 0; round < 3; ++round) {
        journal.Undo(ini);
        ASSERT_EQ(Snapshot(ini), before);
        journal.Redo(ini);
        ASSERT_EQ(Snapshot(ini), after);
    }
}

// Both journals touch the same line: the first appends "k=", the second changes it to "k=v".
TEST(DocumentJournal, TwoJournalsAppendedUndoAsOne) {
    TMemIniFile ini = Parse(kServer);
    const std::string before = Snapshot(ini);
    TDocumentJournal first;
    ini.SetJournal(&first);
    ini.WriteString("Client", "k", "");
    TDocumentJournal second;
    // Setting another journal replaces the one attached before, so the first gets no more records.
    ini.SetJournal(&second);
    ini.WriteString("Client", "k", "v");
    ini.SetJournal(nullptr);
    // The second journal is moved from and not used again. Its changes come after those of the
    // first, so the undo has to restore "k=" before it removes the line.
    first.Append(std::move(second));
    first.Undo(ini);
    EXPECT_EQ(Snapshot(ini), before);
    first.Redo(ini);
    // The redo runs in the order of recording, so the value of the second journal is the one that
    // remains.
    EXPECT_EQ(ini.GetString("Client", "k", "?"), "v");
}

// A value edit keeps the old line only; a rename keeps the old section's lines, moved, not
// copied: far less than the section's text.
TEST(DocumentJournal, StepsKeepWhatChangedOnly) {
    // Ten thousand lines make a section of 267787 bytes, so a journal that copied the section for
    // a one-line edit would be far above the 1024 bytes allowed below.
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 10000; ++i)
        text += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\r\n";
    TMemIniFile ini = Parse(text);
    TDocumentJournal edit;
    ini.SetJournal(&edit);
    ini.WriteString("Big", "key5", "changed");
    EXPECT_LT(edit.Bytes(), 1024u);

    // A second journal takes over here, so the value edit stays in the first one and is not part
    // of what is undone later.
    TDocumentJournal rename;
    ini.SetJournal(&rename);
    Rename(ini, "Big", "Large");
    ini.SetJournal(nullptr);
    const std::size_t sectionBytes = text.size();
    // The bound scales with the text: it leaves room for the old section's lines and some
    // overhead.
    EXPECT_LT(rename.Bytes(), 2 * sectionBytes);
    rename.Undo(ini);
    // Measured again because the journal now holds what a redo needs instead of what the undo
    // needed.
    EXPECT_LT(rename.Bytes(), 2 * sectionBytes);
    // The undo takes back the rename alone, so the value edit made before it is still there.
    EXPECT_EQ(ini.GetString("Big", "key5", "?"), "changed");
    // SectionIndex gives -1 for a name that no section has.
    EXPECT_EQ(ini.SectionIndex("Large"), -1);
}

}  // namespace

// The History submenu of the real window: built from the recent-files list, rebuilt when the
// list changes, opening exactly the chosen path, and "Remove missing history".

#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FileWrites.h"
#include "WindowDriver.h"
#include "ini/MemIniFile.h"

namespace {

// Each path becomes a key with an empty value, in list order: {a, b} gives "[Recent Files]", then
// "a=" and "b=". The path goes in unescaped, so it must hold no line break and no "=".
std::string OptionsWithRecent(const std::vector<std::string>& recent) {
    std::string text = "[Options]\nLoadLastFile=0\n";
    // An empty list leaves the section header out too, rather than writing a section without keys.
    if (!recent.empty()) {
        text += "[Recent Files]\n";
        for (const std::string& path : recent)
            text += path + "=\n";
    }
    return text;
}

// The driver reports captions as a QStringList while the tests keep paths as std::string, and
// QCOMPARE needs both sides to be of one type.
QStringList Paths(const std::vector<std::string>& paths) {
    QStringList list;
    for (const std::string& path : paths)
        list << QString::fromStdString(path);
    return list;
}

// The recent files as Options.ini holds them now.
std::vector<std::string> StoredRecent(const std::string& optionsFile) {
    // Parses the file afresh on every call, so the result is what has reached the disk, whatever
    // the window holds in memory.
    TMemIniFile options(optionsFile);
    TStringList keys;
    options.GetSectionKeys("Recent Files", keys);
    std::vector<std::string> result;
    for (int i = 0; i < keys.Count(); ++i)
        result.push_back(keys.Strings(i));
    return result;
}

// The counterpart of StoredRecent for the live list. It dereferences IniOptions unchecked, so call
// it after the fixture has started the window.
std::vector<std::string> RecentInMemory() {
    std::vector<std::string> result;
    for (int i = 0; i < IniOptions->RecentFiles.Count(); ++i)
        result.push_back(IniOptions->RecentFiles.Strings(i));
    return result;
}

}  // namespace

// Each test has its own TEditorFixture. Files and Options.ini are written before Start(), so that
// the window comes up with that list; TFileWrites is created after it, so that only writes caused
// by the tested action count. The list can be seen in three places: the menu captions, IniOptions
// and Options.ini.
class HistoryMenuTest : public QObject {
    Q_OBJECT

private slots:
    // No Options.ini is written here, so the list starts with nothing in it. The title is compared
    // with its "&", which marks the shortcut letter.
    void emptyListLeavesTheSubmenuEmpty() {
        TEditorFixture f;
        const TWindowDriver ui(f.Start());
        QVERIFY(ui.Menu("History1").actions().isEmpty());
        QCOMPARE(ui.Menu("History1").title(), QString("Hi&story"));
    }

    void choosingAnItemOpensItAndMovesItToTheTop() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        const std::string b = f.Write("b.ini", "[B]\n");
        const std::string c = f.Write("c.ini", "[C]\nk=v\n");
        f.Write("Options.ini", OptionsWithRecent({a, b, c}));
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        QCOMPARE(ui.HistoryCaptions(), Paths({a, b, c}));
        TFileWrites writes(f.Dir(), "Options.ini");

        // Index 2 is c. Moving it up turns {a, b, c} into {c, a, b}: the other two keep their
        // order, and c is not listed twice.
        ui.HistoryItem(2)->trigger();

        QCOMPARE(w.CurrentFile(), c);
        QCOMPARE(ui.GridLines(), std::vector<std::string>({"k=v"}));
        QCOMPARE(ui.HistoryCaptions(), Paths({c, a, b}));
        QCOMPARE(RecentInMemory(), std::vector<std::string>({c, a, b}));
        QCOMPARE(StoredRecent(f.File("Options.ini")), std::vector<std::string>({c, a, b}));
        // Taking the entry out and putting it on top must reach the disk as one write, not two.
        QCOMPARE(writes.Count(), 1);
        QVERIFY(f.Dialogs.Calls().empty());
    }

    // A file opened by a relative name is recorded where it is, so that the History (and
    // "reopen last file") opens the same file whatever the current folder is later; the
    // document keeps its path as given. A name with a line break is not recorded at all.
    void theHistoryKeepsAbsolutePathsAndLeavesOutNamesThatCannotBeStored() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        // Written to Options.ini as a key, this name would break into several lines, among them an
        // [Options] header and LoadLastFile=1.
        const std::string broken = f.Write("b\n[Options]\nLoadLastFile=1\n.ini", "[B]\n");
        f.Write("Options.ini", OptionsWithRecent({}));
        const std::filesystem::path before = std::filesystem::current_path();
        // The current folder belongs to the whole process. It is changed only around Start(), so
        // that "a.ini" resolves there, and put back before the checks, which then show that the
        // recorded path does not depend on it.
        std::filesystem::current_path(f.Dir());
        TfrmDazIrever& w = f.Start({"a.ini"});
        std::filesystem::current_path(before);
        const TWindowDriver ui(w);
        QCOMPARE(w.CurrentFile(), std::string("a.ini"));
        QCOMPARE(ui.HistoryCaptions(), Paths({a}));
        QCOMPARE(StoredRecent(f.File("Options.ini")), std::vector<std::string>({a}));

        w.OpenFile(broken);
        QCOMPARE(w.CurrentFile(), broken);
        QCOMPARE(ui.HistoryCaptions(), Paths({a}));
        QCOMPARE(StoredRecent(f.File("Options.ini")), std::vector<std::string>({a}));
        // The value is still the "0" from OptionsWithRecent, so no line of the broken name has
        // become a setting. The empty default makes a lost key fail as well.
        QCOMPARE(TMemIniFile(f.File("Options.ini")).GetString("Options", "LoadLastFile", ""),
                 std::string("0"));
    }

    void reopeningTheFirstEntryChangesNothing() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        const std::string b = f.Write("b.ini", "[B]\n");
        f.Write("Options.ini", OptionsWithRecent({a, b}));
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        // Keeps the action pointers, not the captions: a menu rebuilt with the same paths would
        // show the same text but hold other QAction objects.
        const QList<QAction*> before = ui.Menu("History1").actions();
        TFileWrites writes(f.Dir(), "Options.ini");

        ui.HistoryItem(0)->trigger();

        QCOMPARE(w.CurrentFile(), a);
        QCOMPARE(ui.Menu("History1").actions(), before);
        QCOMPARE(writes.Count(), 0);
    }

    // On disk the file is case.ini, while the list holds CASE.INI. The match ignores case, so
    // opening the file moves the stored entry from third place to first and adds no second one.
    void aPathDifferingOnlyInCaseMovesTheStoredSpelling() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        const std::string b = f.Write("b.ini", "[B]\n");
        const std::string lower = f.Write("case.ini", "[Lower]\n");
        const std::string stored = f.File("CASE.INI");
        f.Write("Options.ini", OptionsWithRecent({a, b, stored}));
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        TFileWrites writes(f.Dir(), "Options.ini");

        // The answer has to be ready before Ctrl+O, because the dialog is asked for while the key
        // is handled.
        f.Dialogs.AnswerOpenFile(QString::fromStdString(lower));
        ui.Key(Qt::Key_O, Qt::ControlModifier);

        QCOMPARE(w.CurrentFile(), lower);
        QCOMPARE(ui.HistoryCaptions(), Paths({stored, a, b}));
        QCOMPARE(StoredRecent(f.File("Options.ini")), std::vector<std::string>({stored, a, b}));
        QCOMPARE(writes.Count(), 1);
    }

    // Thirty stored entries and one dropped file make 31, and the comparison with the whole list
    // shows that none falls off the end.
    void aNewPathGoesOnTopWithoutLimit() {
        TEditorFixture f;
        std::vector<std::string> recent;
        for (int i = 0; i < 30; ++i)
            recent.push_back(f.Write("r" + std::to_string(i) + ".ini", "[R]\n"));
        f.Write("Options.ini", OptionsWithRecent(recent));
        const std::string d = f.Write("d.ini", "[D]\n");
        const TWindowDriver ui(f.Start());
        ui.Drop({d});
        recent.insert(recent.begin(), d);
        QCOMPARE(ui.HistoryCaptions(), Paths(recent));
        QCOMPARE(StoredRecent(f.File("Options.ini")), recent);
    }

    // "&" is no accelerator mark: the item shows the path and opens exactly that path, although
    // a file named as the path without "&" exists too.
    void anAmpersandInAPathOpensExactlyThatPath_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("one &") << "a&b.ini";
        QTest::newRow("two &") << "a&&b.ini";
        QTest::newRow("& at the end") << "ab.ini&";
    }
    void anAmpersandInAPathOpensExactlyThatPath() {
        QFETCH(QString, name);
        TEditorFixture f;
        // The names that "&" read as a mark would give instead.
        for (const char* decoy : {"ab.ini", "a&b.ini"}) {
            // Skips the decoy that is the target itself. For "a&b.ini" only "ab.ini" is written;
            // for "a&&b.ini" both are, since "&&" read as an escaped mark would give "a&b.ini".
            if (name != decoy) f.Write(decoy, "[Wrong]\n");
        }
        const std::string target = f.Write(name.toStdString(), "[Target]\n");
        const std::string other = f.Write("other.ini", "[Other]\n");
        f.Write("Options.ini", OptionsWithRecent({target, other}));
        // Starting with the other file puts it on top and makes it current, so the target sits at
        // index 1 and choosing it has to open something.
        TfrmDazIrever& w = f.Start({other});
        const TWindowDriver ui(w);
        QCOMPARE(ui.HistoryCaptions(), Paths({other, target}));

        ui.HistoryItem(1)->trigger();

        QCOMPARE(w.CurrentFile(), target);
        // The section name proves which file was read: a decoy would show "Wrong".
        QCOMPARE(ui.SectionCaptions(), QStringList({"Target"}));
        QCOMPARE(ui.HistoryCaptions(), Paths({target, other}));
    }

    void aMissingEntryOpensNothingAndStays() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        // File() only gives the path, and nothing is written there, so the entry names a file that
        // does not exist.
        const std::string gone = f.File("gone.ini");
        f.Write("Options.ini", OptionsWithRecent({gone}));
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        QCOMPARE(ui.HistoryCaptions(), Paths({a, gone}));
        ui.HistoryItem(1)->trigger();
        QCOMPARE(w.CurrentFile(), a);
        // A failed open neither drops the entry nor moves it up. Dropping is left to "Remove
        // missing history".
        QCOMPARE(ui.HistoryCaptions(), Paths({a, gone}));
        QVERIFY(f.Dialogs.Calls().empty());
    }

    void removeMissingHistoryDropsMissingFilesAndFolders() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        const std::string b = f.Write("b.ini", "[B]\n");
        // A folder with a file's name: the path exists, yet it has to go, so a bare existence
        // check would not be enough.
        const std::string folder = f.File("folder.ini");
        std::filesystem::create_directory(folder);
        const std::string gone = f.File("gone.ini");
        const std::string gone2 = f.File("gone2.ini");
        // The entries to drop stand first, in the middle and last, around the two that stay, which
        // must keep their order.
        f.Write("Options.ini", OptionsWithRecent({gone, a, folder, b, gone2}));
        const TWindowDriver ui(f.Start());
        TFileWrites writes(f.Dir(), "Options.ini");

        ui.Action("mnRemoveMissinghistory").trigger();

        QCOMPARE(ui.HistoryCaptions(), Paths({a, b}));
        QCOMPARE(RecentInMemory(), std::vector<std::string>({a, b}));
        QCOMPARE(StoredRecent(f.File("Options.ini")), std::vector<std::string>({a, b}));
        // Three entries go here and two in removeMissingHistoryCanEmptyEverything, with two writes
        // both times: the number does not grow with the entries removed.
        QCOMPARE(writes.Count(), 2);
        // The items left still open their own files.
        ui.HistoryItem(1)->trigger();
        QCOMPARE(f.Window->CurrentFile(), b);
    }

    // The counterpart of the removal tests: with both files present the action must not touch
    // Options.ini at all.
    void removeMissingHistoryWithNothingMissingWritesNothing() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", "[A]\n");
        const std::string b = f.Write("b.ini", "[B]\n");
        f.Write("Options.ini", OptionsWithRecent({a, b}));
        const TWindowDriver ui(f.Start());
        TFileWrites writes(f.Dir(), "Options.ini");
        ui.Action("mnRemoveMissinghistory").trigger();
        QCOMPARE(ui.HistoryCaptions(), Paths({a, b}));
        QCOMPARE(writes.Count(), 0);
    }

    void removeMissingHistoryCanEmptyEverything() {
        TEditorFixture f;
        f.Write("Options.ini", OptionsWithRecent({f.File("x.ini"), f.File("y.ini")}));
        const TWindowDriver ui(f.Start());
        TFileWrites writes(f.Dir(), "Options.ini");
        ui.Action("mnRemoveMissinghistory").trigger();
        QVERIFY(ui.Menu("History1").actions().isEmpty());
        QCOMPARE(IniOptions->RecentFiles.Count(), 0);
        TStringList sections;
        TMemIniFile(f.File("Options.ini")).GetSectionNames(sections);
        // IndexOfText gives -1 for a name it does not find, so the section itself is gone from the
        // file, not just its keys.
        QCOMPARE(sections.IndexOfText("Recent Files"), -1);
        QCOMPARE(writes.Count(), 2);
    }

    // The report is already the first entry, though its file does not exist yet, so saving leaves
    // the list as it was. Options.ini is written once all the same, unlike in
    // reopeningTheFirstEntryChangesNothing, where the count stays 0.
    void savingTheUntitledDocumentUnderTheFirstEntryStillWritesOptions() {
        TEditorFixture f;
        const std::string report = f.File("report.ini");
        f.Write("Options.ini", OptionsWithRecent({report}));
        const TWindowDriver ui(f.Start());
        ui.FocusSections();
        ui.Key(Qt::Key_Insert);
        ui.TypeCaption("S");
        // Counting starts after the new section is typed, so the one write expected below belongs
        // to the save.
        TFileWrites writes(f.Dir(), "Options.ini");

        f.Dialogs.AnswerSaveFile(QString::fromStdString(report));
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(writes.Count(), 1);
        QCOMPARE(ui.HistoryCaptions(), Paths({report}));
        QVERIFY(std::filesystem::exists(report));
    }
};

// Makes the main function with a QApplication, which the widgets need. The .moc file is included
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(HistoryMenuTest)
#include "HistoryMenuTest.moc"

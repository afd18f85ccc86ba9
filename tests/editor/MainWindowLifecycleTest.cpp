// The main window's document lifecycle driven through the real window with scripted dialogs:
// the first document at start-up, the modified mark, the save prompt, save-as names, the backup,
// New, dropped files, closing, Edit Option and failed saves.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FileWrites.h"
#include "WindowDriver.h"
#include "ini/MemIniFile.h"
#include "platform/qt/Application.h"

// Runs the editor's real main window against a temporary folder and checks what it shows, what the
// document holds in memory and what lies on disk. A test first writes its files, then starts the
// window through TEditorFixture, queues dialog answers in f.Dialogs, drives keys and clicks
// through TWindowDriver and compares the results. Files have to exist before f.Start, and an
// answer has to be queued before the action that raises its dialog. VerifyUntitled and
// VerifyOpened hold the two clean end states that many tests share. TMsgResult is registered as a
// metatype here because it is used as a QTest data column.
Q_DECLARE_METATYPE(TMsgResult)

namespace {

// Two sections, so the section list has something to switch between, and k stands first so that
// the first grid row is the entry the tests change.
const std::string kA = "[A]\nk=1\nname=alpha\n[B]\nx=y\n";
// Shares no section or key with kA, so seeing Only or key=value proves that the document was
// really replaced.
const std::string kB = "[Only]\nkey=value\n";

// An Options.ini with the given start-up switch and recent files, most recent first.
std::string OptionsText(bool loadLastFile, const std::vector<std::string>& recent,
                        bool backup = true) {
    // OptionsText(false, {b}) gives an [Options] section with Backup=1 and LoadLastFile=0, then
    // [Recent Files] with the path of b as a key. With an empty list the [Recent Files] section is
    // left out altogether.
    std::string text = "[Options]\nBackup=" + std::string(backup ? "1" : "0") +
                       "\nLoadLastFile=" + (loadLastFile ? "1" : "0") + "\n";
    if (!recent.empty()) {
        text += "[Recent Files]\n";
        // Each path is the key and its value is empty; the order of the lines alone carries which
        // file is the most recent.
        for (const std::string& path : recent)
            text += path + "=\n";
    }
    return text;
}

// The bytes a document holding exactly the given writes would save.
std::string SavedText(const std::vector<std::vector<std::string>>& writes) {
    // Expected bytes come from the same writer the editor's document type uses, so the tests don't
    // depend on its spacing or line layout. Each write must hold three strings, section, key and
    // value, because they are indexed without a check. The braces matter: with round brackets this
    // line would declare a function.
    TMemIniFile document{std::string()};
    for (const auto& write : writes)
        document.WriteString(write[0], write[1], write[2]);
    return document.SaveToText();
}

// Decodes the bytes as UTF-8, which is what QString::fromStdString does, so paths and file text
// can be compared with what the widgets show.
QString Q(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

}  // namespace

// Each test builds its own TEditorFixture, so no files, options or queued answers pass from one
// test or data row to the next. QtTest finds the tests as private slots and feeds a slot from the
// one with the same name plus _data.
class MainWindowLifecycleTest : public QObject {
    Q_OBJECT

    // Changes the value of the first entry of the shown section and leaves the grid, so that the
    // change reaches the document.
    static void ChangeFirstValue(const TWindowDriver& ui, const QString& value) {
        // Cell (1, 1) is the value beside the first key: with kA open and section A shown, passing
        // "2" turns k=1 into k=2.
        ui.EditCell(1, 1, value);
        ui.FocusSections();
    }
    // Adds a section through the section list's Insert key.
    static void AddSection(const TWindowDriver& ui, const QString& name) {
        // The Insert key goes to the widget with the focus, so the list has to have it first. A
        // section added this way has no real entries yet; the tests below expect "S" to be saved
        // as a blank key with an empty value.
        ui.FocusSections();
        ui.Key(Qt::Key_Insert);
        ui.TypeCaption(name);
    }
    // Expects an empty, unmodified, untitled document with nothing to edit, search or save. A
    // failed check returns from this helper only: the test is marked as failed, but the calling
    // test runs on.
    static void VerifyUntitled(TEditorFixture& f) {
        TfrmDazIrever& w = *f.Window;
        const TWindowDriver ui(w);
        QCOMPARE(ui.Title(), QString("Untitled - Daz Irever"));
        QVERIFY(w.IsNew());
        QVERIFY(!w.Modified());
        // An untitled document still has a path, tmp.ini in the fixture's folder. It is therefore
        // IsNew, not an empty path, that tells it apart from an opened file.
        QCOMPARE(w.CurrentFile(), f.File("tmp.ini"));
        QCOMPARE(w.Document().Path(), f.File("tmp.ini"));
        // The count is checked in the document, in the window's section list and in the list the
        // driver sees, because a reset that misses one of them would leave stale sections behind.
        QCOMPARE(w.Document().SectionCount(), 0);
        QCOMPARE(w.Sections().Count(), 0);
        QCOMPARE(ui.Sections().Count(), 0);
        QVERIFY(!ui.Grid().isEnabled());
        QVERIFY(!ui.Button("btnSwitchEditor").isEnabled());
        QVERIFY(!ui.Action("actSearchFind").isEnabled());
        QVERIFY(!ui.Action("actSearchFindNext").isEnabled());
        QVERIFY(!ui.Action("actSearchReplace").isEnabled());
        QVERIFY(!ui.Button("btnSave").isEnabled());
        QCOMPARE(ui.Status(), QString());
        QCOMPARE(w.StatusText(1), QString());
    }
    // Expects a freshly opened, unmodified file. The file needs at least one section, since the
    // first one must be selected and the search and view switch enabled.
    static void VerifyOpened(TEditorFixture& f, const std::string& path) {
        TfrmDazIrever& w = *f.Window;
        const TWindowDriver ui(w);
        QCOMPARE(ui.Title(), Q(path) + " - Daz Irever");
        QVERIFY(!w.IsNew());
        QVERIFY(!w.Modified());
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(w.Document().Path(), path);
        QVERIFY(ui.Action("actSearchFind").isEnabled());
        QVERIFY(ui.Button("btnSwitchEditor").isEnabled());
        QVERIFY(!ui.Button("btnSave").isEnabled());
        // Opening a file puts it at the head of the recent list, whatever the list held before.
        QCOMPARE(IniOptions->RecentFiles.Strings(0), path);
        QCOMPARE(ui.Sections().ItemIndex(), 0);
    }

private slots:
    // File names are relative to the fixture's folder and the recent list runs from newest to
    // oldest. An empty "opened" means that the window must start untitled.
    void startUpChoosesTheFirstDocument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("loadLastFile");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no argument, LoadLastFile off") << "" << false << QStringList{"a.ini"} << "";
        QTest::newRow("no argument, empty recent list") << "" << true << QStringList{} << "";
        QTest::newRow("no argument, last file")
            << "" << true << QStringList{"b.ini", "a.ini"} << "b.ini";
        // Only the newest entry is tried: a.ini exists further down the list, yet the window
        // starts untitled.
        QTest::newRow("no argument, last file missing")
            << "" << true << QStringList{"gone.ini", "a.ini"} << "";
        // A folder exists on disk but is no document, so a mere existence check would not be
        // enough here.
        QTest::newRow("no argument, last file is a folder")
            << "" << true << QStringList{"folder.ini", "a.ini"} << "";
        QTest::newRow("argument before last file")
            << "a.ini" << true << QStringList{"b.ini"} << "a.ini";
        // An argument that can't be opened counts as no argument, so the LoadLastFile rule takes
        // over and b.ini opens.
        QTest::newRow("missing argument, LoadLastFile on")
            << "gone.ini" << true << QStringList{"b.ini"} << "b.ini";
        QTest::newRow("missing argument, LoadLastFile off")
            << "gone.ini" << false << QStringList{"b.ini"} << "";
        QTest::newRow("folder argument") << "folder.ini" << false << QStringList{} << "";
    }
    void startUpChoosesTheFirstDocument() {
        QFETCH(QString, argument);
        QFETCH(bool, loadLastFile);
        QFETCH(QStringList, recent);
        QFETCH(QString, opened);
        TEditorFixture f;
        f.Write("a.ini", kA);
        f.Write("b.ini", kB);
        // A folder with an .ini name serves the rows where a path exists but can't be read as a
        // file.
        std::filesystem::create_directory(f.File("folder.ini"));
        // Stale content in tmp.ini shows whether an untitled start reads or overwrites that file.
        f.Write("tmp.ini", "[Stale]\nold=1\n");
        std::vector<std::string> recentPaths;
        for (const QString& name : recent)
            recentPaths.push_back(f.File(name.toStdString()));
        f.Write("Options.ini", OptionsText(loadLastFile, recentPaths));
        std::vector<std::string> arguments;
        if (!argument.isEmpty()) arguments.push_back(f.File(argument.toStdString()));

        f.Start(arguments);

        // A missing file or a folder is passed over silently at start-up, with no error box.
        QVERIFY(f.Dialogs.Calls().empty());
        QVERIFY(!f.Trace.Entries().empty());
        // The trace has to begin with a clear, and that must be the only one, so nothing traced
        // during start-up is wiped later.
        QVERIFY(f.Trace.Entries().front().IsClear);
        QCOMPARE(f.Trace.ClearCount(), 1);
        const TWindowDriver ui(*f.Window);
        if (opened.isEmpty()) {
            VerifyUntitled(f);
            // tmp.ini is neither read nor written.
            QCOMPARE(ReadBytes(f.File("tmp.ini")), std::string("[Stale]\nold=1\n"));
            return;
        }
        VerifyOpened(f, f.File(opened.toStdString()));
        // The grid shows the first section only, so for a.ini it holds the two entries of A and
        // nothing of B.
        if (opened == "a.ini") {
            QCOMPARE(ui.SectionCaptions(), QStringList({"A", "B"}));
            QCOMPARE(ui.GridLines(), std::vector<std::string>({"k=1", "name=alpha"}));
        } else {
            QCOMPARE(ui.SectionCaptions(), QStringList({"Only"}));
            QCOMPARE(ui.GridLines(), std::vector<std::string>({"key=value"}));
        }
    }

    void firstChangeMarksTheDocumentOnce() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);

        // The first change does four things at once: it sets Modified, puts a star before the
        // title, writes the "Modified" status and enables Save.
        ChangeFirstValue(ui, "2");
        QVERIFY(w.Modified());
        QCOMPARE(ui.Title(), "*" + Q(a) + " - Daz Irever");
        QCOMPARE(ui.Status(), QString("Modified"));
        QVERIFY(ui.Button("btnSave").isEnabled());

        // A status text written meanwhile stays through further changes.
        f.Dialogs.AnswerModal([](QDialog& dialog) {
            auto* find = dialog.findChild<QLineEdit*>("edtFind");
            find->setText("alpha");
            dialog.findChild<QAbstractButton*>("btnOk")->click();
        });
        // The answer above is queued first, because this key opens the find dialog it is meant
        // for.
        ui.Key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const QString found = ui.Status();
        QVERIFY(found.startsWith("Found [alpha]"));
        // The document is already modified, so this change must not write "Modified" over the
        // search result. The status text belongs to the step from unmodified to modified, not to
        // each change.
        ui.EditCell(1, 1, "3");
        ui.FocusSections();
        QCOMPARE(ui.Title(), "*" + Q(a) + " - Daz Irever");
        QCOMPARE(ui.Status(), found);

        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.Modified());
        QCOMPARE(ui.Title(), Q(a) + " - Daz Irever");
        // "Saved" for a few seconds, then the panel is empty again.
        QCOMPARE(ui.Status(), QString("Saved"));
        // The macro polls and goes on as soon as the panel is empty; the extra 2000 ms only give a
        // slow machine room before the test fails.
        QTRY_COMPARE_WITH_TIMEOUT(ui.Status(), QString(), TfrmDazIrever::kSavedNoticeMs + 2000);
        QVERIFY(!ui.Button("btnSave").isEnabled());
        // The value is 3, from the second edit, so both edits went into the one save.
        QCOMPARE(ReadBytes(a),
                 SavedText({{"A", "k", "3"}, {"A", "name", "alpha"}, {"B", "x", "y"}}));
    }

    void savePromptAnswers_data() {
        QTest::addColumn<TMsgResult>("answer");
        QTest::newRow("Yes") << TMsgResult::Yes;
        QTest::newRow("No") << TMsgResult::No;
        QTest::newRow("Cancel") << TMsgResult::Cancel;
    }
    void savePromptAnswers() {
        QFETCH(TMsgResult, answer);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");

        f.Dialogs.AnswerMessage(answer);
        ui.Key(Qt::Key_N, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // Exactly one question is expected, with its text, buttons, icon and default button,
        // because a second box would mean the document was asked about twice.
        const auto boxes = f.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].Text, QString("File has been modified, save changed?"));
        QCOMPARE(boxes[0].Caption, QString("Confirm"));
        QCOMPARE(boxes[0].Buttons, TMsgButtons::YesNoCancel);
        QCOMPARE(boxes[0].Icon, TMsgIcon::Question);
        QCOMPARE(boxes[0].DefaultButton, TMsgResult::Yes);
        // The prompt writes no backup.
        QVERIFY(!std::filesystem::exists(a + ".bak"));
        // Cancel has to leave the edit in memory and the file untouched, and the new document must
        // not appear, so the checks below don't apply to it.
        if (answer == TMsgResult::Cancel) {
            QVERIFY(w.Modified());
            QCOMPARE(ui.Title(), "*" + Q(a) + " - Daz Irever");
            QCOMPARE(ReadBytes(a), kA);
            return;
        }
        // Yes and No lead to the same untitled window. They differ on disk alone: k=2 after Yes,
        // the original k=1 after No.
        VerifyUntitled(f);
        const std::string changed =
            SavedText({{"A", "k", "2"}, {"A", "name", "alpha"}, {"B", "x", "y"}});
        QCOMPARE(ReadBytes(a), answer == TMsgResult::Yes ? changed : kA);
    }

    // Every way of replacing or closing the document asks first; Cancel keeps everything.
    void everyReplacementAsksFirst_data() {
        QTest::addColumn<QString>("operation");
        // The name of a row is also its data and picks the branch in the test. "close" is the
        // final else, so a new name without a branch of its own would run as a close.
        for (const char* operation : {"open", "history", "drop", "edit option", "new", "close"})
            QTest::newRow(operation) << operation;
    }
    void everyReplacementAsksFirst() {
        QFETCH(QString, operation);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        const std::string b = f.Write("b.ini", kB);
        // Puts b into the recent list for the "history" row, with LoadLastFile off so that the
        // argument alone decides what opens.
        f.Write("Options.ini", OptionsText(false, {b}));
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        f.Dialogs.AnswerMessage(TMsgResult::Cancel);

        if (operation == "open") {
            // The file dialog comes before the save question, so this row uses two answers while
            // the message box count stays at one.
            f.Dialogs.AnswerOpenFile(Q(b));
            ui.Key(Qt::Key_O, Qt::ControlModifier);
        } else if (operation == "history") {
            // Opening a.ini at start-up moved it ahead of b.ini, which is why b.ini is item 1.
            QCOMPARE(ui.HistoryCaptions(), QStringList({Q(a), Q(b)}));
            ui.HistoryItem(1)->trigger();
        } else if (operation == "drop") {
            ui.Drop({b});
        } else if (operation == "edit option") {
            ui.Action("mniEditOption").trigger();
        } else if (operation == "new") {
            ui.Key(Qt::Key_N, Qt::ControlModifier);
        } else {
            w.close();
        }

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::MessageBox).size(), std::size_t{1});
        QVERIFY(w.isVisible());
        QVERIFY(w.Modified());
        QCOMPARE(w.CurrentFile(), a);
        QCOMPARE(ui.Title(), "*" + Q(a) + " - Daz Irever");
        // The edit lives on in memory as k=2 while the file on disk still has k=1, so Cancel
        // neither saved nor dropped it.
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("2"));
        QCOMPARE(ReadBytes(a), kA);
    }

    // Text still open in a cell editor or typed into the raw text view counts as a change: the
    // prompt asks for it and Yes writes it.
    void pendingEditsReachThePrompt_data() {
        QTest::addColumn<bool>("memo");
        QTest::addColumn<bool>("closing");
        QTest::newRow("cell editor, New") << false << false;
        QTest::newRow("cell editor, close") << false << true;
        QTest::newRow("raw text, New") << true << false;
        QTest::newRow("raw text, close") << true << true;
        // The section name rows carry memo as false and are told apart by their tag, so these two
        // names must keep their beginning.
        QTest::newRow("section name, New") << false << false;
        QTest::newRow("section name, close") << false << true;
    }
    void pendingEditsReachThePrompt() {
        QFETCH(bool, memo);
        QFETCH(bool, closing);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        const bool caption = QString(QTest::currentDataTag()).startsWith("section name");
        if (caption) {
            ui.FocusSections();
            ui.Key(Qt::Key_Insert);
            ui.Type("New");
            // The name is typed without Return, so the caption editor is still open when the
            // prompt has to pick it up.
            QVERIFY(ui.Sections().IsEditing());
        } else if (memo) {
            // In the raw text view Ctrl+End goes to the end of the text of section A, and Return
            // starts a new line, so z=26 becomes a new entry there.
            ui.Click(ui.Button("btnSwitchEditor"));
            ui.Memo().setFocus();
            ui.Key(Qt::Key_End, Qt::ControlModifier);
            ui.Key(Qt::Key_Return);
            ui.Type("z=26");
        } else {
            ui.ClickCell(1, 1);
            ui.Key(Qt::Key_F2);
            // Selecting the old value makes the typed 26 replace the 1 instead of being joined to
            // it.
            ui.Grid().CellEditor()->selectAll();
            ui.Type("26");
        }
        // Pending text does not mark the document by itself. New and close therefore have to
        // commit it before they look at Modified, or they would drop it without asking.
        QVERIFY(!w.Modified());

        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        if (closing) {
            QVERIFY(w.close());
        } else {
            ui.Key(Qt::Key_N, Qt::ControlModifier);
            VerifyUntitled(f);
        }
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        if (caption) {
            TStringList sections;
            // The saved file is read afresh from disk. The new section follows A at 0 and B at 1,
            // so its index is 2.
            TMemIniFile(a).GetSectionNames(sections);
            QCOMPARE(sections.IndexOfText("New"), 2);
        } else {
            // The raw text rows added the key z, while the cell editor rows changed k; both carry
            // the value 26.
            QCOMPARE(TMemIniFile(a).GetString("A", memo ? "z" : "k", ""), std::string("26"));
        }
    }

    // File > Save As writes the document under a new name (typed as it is: no ".ini" after
    // another extension) and goes on with that file; the old one stays as it was.
    void saveAsWritesANewFileAndGoesOnWithIt() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        f.Dialogs.AnswerSaveFile(Q(f.File("override.conf")));
        ui.Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // The dialog starts with the folder and a trailing slash but no file name, so the current
        // name is not offered.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::SaveFileName).front().FileName, Q(f.Dir()) + "/");
        QCOMPARE(w.CurrentFile(), f.File("override.conf"));
        // The edit went into the new file alone: a.ini keeps k=1 and override.conf gets k=2.
        QCOMPARE(ReadBytes(a), kA);
        QCOMPARE(TMemIniFile(f.File("override.conf")).GetString("A", "k", ""), std::string("2"));
        QVERIFY(!w.Modified());
        QCOMPARE(ui.HistoryCaptions().value(0), Q(f.File("override.conf")));
    }

    // File > Reload reads the file as it is on disk; with changes of the editor's it asks first.
    void reloadAsksFirstWhenModified() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        // In this question No leaves the change in the editor and Yes drops it, whereas No in the
        // save prompt is the answer that drops it.
        f.Dialogs.AnswerMessage(TMsgResult::No);
        ui.Action("mniReload").trigger();
        QVERIFY(w.Modified());
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("2"));
        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        ui.Action("mniReload").trigger();
        QVERIFY(!w.Modified());
        // The edit was never saved, so reading the file again brings back k=1.
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("1"));
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::MessageBox).size(), std::size_t{2});
        // Unmodified: read again without a question.
        WriteBytes(a, "[A]\nk=9\n");
        ui.Action("mniReload").trigger();
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("9"));
        // The count is still 2 from the questions above, so this third reload asked nothing.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::MessageBox).size(), std::size_t{2});
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // Ctrl+Q closes through the window's close: the save question first.
    void quitGoesThroughTheClosePath() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        // Reload must be disabled exactly when the document is untitled. A file is open here, so
        // it has to be enabled.
        QVERIFY(!ui.Action("mniReload").isEnabled() == w.IsNew());
        ChangeFirstValue(ui, "2");
        f.Dialogs.AnswerMessage(TMsgResult::Cancel);
        // The same key is used twice on one window: Cancel must leave it open and able to ask
        // again, and No then closes it without writing the edit.
        ui.Key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(w.isVisible());
        f.Dialogs.AnswerMessage(TMsgResult::No);
        ui.Key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w.isVisible());
        QCOMPARE(ReadBytes(a), kA);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    void cancelledOpenDialogAsksNothing() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        f.Dialogs.CancelOpenFile();
        ui.Key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const auto calls = f.Dialogs.Calls();
        // A single call in all means that the save question waits until a file has been chosen;
        // asking earlier would be pointless when the dialog is cancelled.
        QCOMPARE(calls.size(), std::size_t{1});
        QCOMPARE(calls[0].Kind, TDialogKind::OpenFileName);
        // This is the filter when no association list is stored. It alternates description and
        // pattern, separated by bars.
        QCOMPARE(calls[0].Filter, QString("INI files (*.ini)|*.ini|All files (*)|*"));
        // The dialog starts in the current document's folder.
        QCOMPARE(calls[0].FileName, Q(f.Dir()) + "/");
        QVERIFY(w.Modified());
    }

    // The filter lists the extensions this program opens (the association list), then all
    // files.
    void theFileFilterListsTheExtensionsThisProgramOpens() {
        TEditorFixture f;
        // The five entries become three extensions in their stored order. CONF repeats conf in
        // another case, "bad ext" is left out, and both -1 and 0 entries are listed.
        f.Write("Options.ini", "[Associate List]\nini=-1\nconf=0\nCONF=0\nservice=-1\nbad ext=0\n");
        const TWindowDriver ui(f.Start());
        f.Dialogs.CancelOpenFile();
        ui.Key(Qt::Key_O, Qt::ControlModifier);
        const auto calls = f.Dialogs.CallsOf(TDialogKind::OpenFileName);
        QCOMPARE(calls.size(), std::size_t{1});
        QCOMPARE(
            calls[0].Filter,
            QString("INI files (*.ini *.conf *.service)|*.ini;*.conf;*.service|All files (*)|*"));
        // An untitled document has no folder to start from, so the dialog gets an empty name, not
        // the folder of tmp.ini.
        QCOMPARE(calls[0].FileName, QString());
    }

    // Yes for the untitled document goes through the save-as dialog.
    void untitledYesSavesUnderAChosenName() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        AddSection(ui, "S");
        QVERIFY(w.Modified());

        // Two answers are queued in the order the dialogs appear: first the save question, then
        // the file name.
        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        f.Dialogs.AnswerSaveFile(Q(f.File("report")));
        ui.Key(Qt::Key_N, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // The typed "report" gets its .ini, and the section without entries is written as a blank
        // key with an empty value.
        QCOMPARE(ReadBytes(f.File("report.ini")), SavedText({{"S", " ", ""}}));
        QVERIFY(!std::filesystem::exists(f.File("tmp.ini")));
        QCOMPARE(IniOptions->RecentFiles.Strings(0), f.File("report.ini"));
        // New still goes ahead after the save, so the window is untitled again and report.ini is
        // left only in the recent list.
        VerifyUntitled(f);
    }

    void untitledYesWithCancelledSaveAsCancelsTheOperation_data() {
        QTest::addColumn<bool>("closing");
        QTest::newRow("new") << false;
        QTest::newRow("close") << true;
    }
    void untitledYesWithCancelledSaveAsCancelsTheOperation() {
        QFETCH(bool, closing);
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        AddSection(ui, "S");

        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        // Cancelling the file dialog has to count as Cancel for the whole operation. Going on
        // after it would lose a document the user asked to save.
        f.Dialogs.CancelSaveFile();
        if (closing) {
            w.close();
        } else {
            ui.Key(Qt::Key_N, Qt::ControlModifier);
        }

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QVERIFY(w.isVisible());
        QVERIFY(w.IsNew());
        QVERIFY(w.Modified());
        QCOMPARE(ui.Title(), QString("*Untitled - Daz Irever"));
        QCOMPARE(ui.SectionCaptions(), QStringList({"S"}));
        QCOMPARE(w.Document().SectionCount(), 1);
        QVERIFY(!std::filesystem::exists(f.File("tmp.ini")));
        // No file was opened or saved, so the recent list has not changed and no settings file
        // appears.
        QVERIFY(!std::filesystem::exists(f.File("Options.ini")));
    }

    void saveAsAppendsIniCaseSensitively_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "report"
                                      << "report.ini";
        QTest::newRow(".ini") << "report.ini"
                              << "report.ini";
        // Only a name without an extension gets ".ini": the typed name is the file written.
        QTest::newRow("upper case .INI") << "REPORT.INI"
                                         << "REPORT.INI";
        QTest::newRow("other extension") << "override.conf"
                                         << "override.conf";
        // The extension is looked for in the last part of the path. The dot in conf.d doesn't
        // count, so "conf.d/report" still gets .ini.
        QTest::newRow("dot only in the folder") << "conf.d/report"
                                                << "conf.d/report.ini";
        // A file that save-as replaces keeps its old content under ".bak", as any save does.
        QTest::newRow("existing file, backup") << "old.ini"
                                               << "old.ini";
    }
    void saveAsAppendsIniCaseSensitively() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        TEditorFixture f;
        std::filesystem::create_directory(f.File("conf.d"));
        f.Write("old.ini", "[Old]\n");
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        AddSection(ui, "S");

        f.Dialogs.AnswerSaveFile(Q(f.File(typed.toStdString())));
        // Plain Ctrl+S leads to the save-as dialog because the document is untitled.
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const auto dialogs = f.Dialogs.CallsOf(TDialogKind::SaveFileName);
        QCOMPARE(dialogs.size(), std::size_t{1});
        QCOMPARE(dialogs[0].Filter, QString("INI files (*.ini)|*.ini|All files (*)|*"));
        const std::string path = f.File(written.toStdString());
        QCOMPARE(ReadBytes(path), SavedText({{"S", " ", ""}}));
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(w.Document().Path(), path);
        QCOMPARE(ui.Title(), Q(path) + " - Daz Irever");
        QVERIFY(!w.IsNew());
        QVERIFY(!w.Modified());
        QVERIFY(ui.Action("actSearchFind").isEnabled());
        // Only the row that names old.ini overwrites something. The others have no old content, so
        // there is nothing to back up.
        if (written == "old.ini") {
            QCOMPARE(ReadBytes(path + ".bak"), std::string("[Old]\n"));
        } else {
            QVERIFY(!std::filesystem::exists(path + ".bak"));
        }
        QCOMPARE(ui.HistoryCaptions().value(0), Q(path));
        // The settings are read from disk while the window is still open, which shows that the
        // recent list is written with the save and not put off until closing.
        TMemIniFile options(f.File("Options.ini"));
        TStringList recent;
        options.GetSectionKeys("Recent Files", recent);
        QCOMPARE(recent.Count(), 1);
        QCOMPARE(recent.Strings(0), path);
    }

    void backupKeepsTheFirstOldContent() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);

        ChangeFirstValue(ui, "2");
        // No Options.ini was written here, so backups are on by default. A direct save makes one,
        // unlike Yes in the save prompt.
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(a + ".bak"), kA);
        QCOMPARE(ReadBytes(a),
                 SavedText({{"A", "k", "2"}, {"A", "name", "alpha"}, {"B", "x", "y"}}));

        ui.EditCell(1, 1, "3");
        ui.FocusSections();
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        // After the second save the backup still has k=1. Had each save replaced it, it would now
        // have k=2 and the original file would be lost.
        QCOMPARE(ReadBytes(a + ".bak"), kA);
        QCOMPARE(ReadBytes(a),
                 SavedText({{"A", "k", "3"}, {"A", "name", "alpha"}, {"B", "x", "y"}}));
        QVERIFY(!w.Modified());
        QVERIFY(f.Dialogs.Calls().empty());
    }

    void existingBackupIsNeverReplaced_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }
    void existingBackupIsNeverReplaced() {
        QFETCH(bool, folder);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        if (folder) {
            // A folder may hold the backup's name as well. The save must go on without a message
            // and leave the folder and what is in it alone.
            std::filesystem::create_directory(a + ".bak");
            WriteBytes(a + ".bak/inside", "kept");
        } else {
            WriteBytes(a + ".bak", "older backup");
        }
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY(f.Dialogs.Calls().empty());
        QVERIFY(!w.Modified());
        QCOMPARE(ReadBytes(a),
                 SavedText({{"A", "k", "2"}, {"A", "name", "alpha"}, {"B", "x", "y"}}));
        if (folder) {
            QVERIFY(std::filesystem::is_directory(a + ".bak"));
            QCOMPARE(ReadBytes(a + ".bak/inside"), std::string("kept"));
        } else {
            QCOMPARE(ReadBytes(a + ".bak"), std::string("older backup"));
        }
    }

    void backupOffWritesNoBackup() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        // The third argument writes Backup=0; without it OptionsText would switch backups on.
        f.Write("Options.ini", OptionsText(false, {}, false));
        const TWindowDriver ui(f.Start({a}));
        ChangeFirstValue(ui, "2");
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!std::filesystem::exists(a + ".bak"));
        QCOMPARE(ReadBytes(a),
                 SavedText({{"A", "k", "2"}, {"A", "name", "alpha"}, {"B", "x", "y"}}));
    }

    void newOnAnUnchangedUntitledDocumentDoesNothing() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TMemIniFile* before = &w.Document();
        TWindowDriver(w).Key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(f.Dialogs.Calls().empty());
        // Comparing addresses proves that the same document object is still in use; an empty one
        // created in its place would pass the other checks.
        QCOMPARE(&w.Document(), before);
        VerifyUntitled(f);
    }

    void newOnAnUnchangedFileStartsUntitledWithoutAsking() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        TWindowDriver(w).Key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(f.Dialogs.Calls().empty());
        VerifyUntitled(f);
        QCOMPARE(ReadBytes(a), kA);
    }

    void dropOpensOnlyTheFirstFile() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        const std::string b = f.Write("b.ini", kB);
        const std::string c = f.Write("c.ini", "[C]\n");
        TfrmDazIrever& w = f.Start();
        // b comes first in the drop but not in the alphabet, so opening it proves that the order
        // of the drop counts. The recent list holds one entry because a and c are ignored.
        TWindowDriver(w).Drop({b, a, c});
        QVERIFY(f.Dialogs.Calls().empty());
        VerifyOpened(f, b);
        QCOMPARE(IniOptions->RecentFiles.Count(), 1);
    }

    void dropOnTheRawTextViewOpensTheFile() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        const std::string b = f.Write("b.ini", kB);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ui.Click(ui.Button("btnSwitchEditor"));
        QVERIFY(ui.Memo().isVisible());
        // The drop is sent to the viewport, the child widget that gets a text view's drag events
        // in Qt. The view must open the file instead of inserting its path as text.
        ui.Drop({b}, ui.Memo().viewport());
        QCOMPARE(w.CurrentFile(), b);
        // The raw text view stays open and shows the lines of the selected section without its
        // header.
        QCOMPARE(ui.Memo().toPlainText(), QString("key=value"));
        QVERIFY(!w.Modified());
    }

    void dropKeepsAPathLongerThan260Characters() {
        TEditorFixture f;
        std::string dir = f.Dir();
        // Each round adds 31 characters, so the folder path ends at 300 to 330. The length comes
        // from nesting, because file systems also limit the length of a single name.
        while (dir.size() < 300)
            dir += "/folder-with-a-rather-long-name";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/deep.ini";
        WriteBytes(path, kB);
        TfrmDazIrever& w = f.Start();
        TWindowDriver(w).Drop({path});
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(TWindowDriver(w).Title(), Q(path) + " - Daz Irever");
    }

    // Options confirmed in the dialog are written only when the window really closes.
    void cancelledCloseKeepsTheWindowAndWritesNoOptions() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        f.Write("Options.ini", OptionsText(false, {}));
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        f.Dialogs.AnswerModal([](QDialog& dialog) {
            // OptionsText has set Backup=1, so one click switches it off. The setting in use
            // changes as soon as the dialog is confirmed, while the file still holds the old
            // value.
            dialog.findChild<QAbstractButton*>("chkBackup")->click();
            dialog.findChild<QAbstractButton*>("btnOKBtn")->click();
        });
        ui.Action("MenuItem7").trigger();
        QCOMPARE(IniOptions->Backup, false);
        ChangeFirstValue(ui, "2");
        const std::string before = ReadBytes(f.File("Options.ini"));
        // Counting starts only now, because opening a.ini has already written the recent list to
        // Options.ini.
        TFileWrites writes(f.Dir(), "Options.ini");

        f.Dialogs.AnswerMessage(TMsgResult::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(writes.Count(), 0);
        QCOMPARE(ReadBytes(f.File("Options.ini")), before);

        f.Dialogs.AnswerMessage(TMsgResult::No);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // The closing that succeeds writes the settings once, although No was the answer: that
        // answer concerns the document, not the options.
        QCOMPARE(writes.Count(), 1);
        TMemIniFile options(f.File("Options.ini"));
        QCOMPARE(options.GetString("Options", "Backup", ""), std::string("0"));
        QCOMPARE(ReadBytes(a), kA);
    }

    void closeWithoutOptionChangesWritesNothing() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        // Created after the start, so the write of the recent list is not counted and any write
        // seen here would come from closing.
        TFileWrites writes(f.Dir(), "Options.ini");
        QVERIFY(w.close());
        QVERIFY(f.Dialogs.Calls().empty());
        QCOMPARE(writes.Count(), 0);
    }

    void editOptionOpensTheSettingsFileAsADocument() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        const std::string options = f.Write("Options.ini", "[Options]\nFontSize=12\n");
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");

        f.Dialogs.AnswerMessage(TMsgResult::No);
        ui.Action("mniEditOption").trigger();
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::MessageBox).size(), std::size_t{1});
        VerifyOpened(f, options);
        // The file was written with [Options] alone. The second section is the recent list, added
        // when documents were opened.
        QCOMPARE(ui.SectionCaptions(), QStringList({"Options", "Recent Files"}));

        // Saving it like any document does not change the settings in use.
        ui.ClickSection(0);
        // FontSize is the first entry of the section, so this changes 12 to 20 in the document.
        ui.EditCell(1, 1, "20");
        ui.FocusSections();
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(TMemIniFile(options).GetString("Options", "FontSize", ""), std::string("20"));
        // The options in use keep 12: saving the settings file as a document does not load it
        // again.
        QCOMPARE(IniOptions->FontSize, 12);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    void failedSaveAsShowsTheErrorBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        // The extension is added before the write is tried, so the error names missing/x.ini and
        // not the typed name.
        QTest::newRow("missing folder") << "missing/x"
                                        << "missing/x.ini";
        QTest::newRow("folder as target") << "taken.ini"
                                          << "taken.ini";
    }
    void failedSaveAsShowsTheErrorBox() {
        QFETCH(QString, typed);
        QFETCH(QString, target);
        TEditorFixture f;
        std::filesystem::create_directory(f.File("taken.ini"));
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        AddSection(ui, "S");

        f.Dialogs.AnswerSaveFile(Q(f.File(typed.toStdString())));
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        const std::string path = f.File(target.toStdString());
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, "Cannot create file " + Q(path) + ".");
        QCOMPARE(errors[0].Caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
        // The box has the program's own name as its caption, which for this test is
        // main_window_tests.
        QCOMPARE(errors[0].Caption, QString("main_window_tests"));
        // The name was taken before the write failed; the document is still unsaved.
        QVERIFY(w.Modified());
        QVERIFY(w.IsNew());
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(ui.Title(), Q(path) + " - Daz Irever");

        // The next Save asks for a name again.
        f.Dialogs.AnswerSaveFile(Q(f.File("good")));
        // IsNew is still true, so Ctrl+S asks for a name even though CurrentFile already holds the
        // one that failed.
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(ReadBytes(f.File("good.ini")), SavedText({{"S", " ", ""}}));
        QVERIFY(!w.Modified());
    }

    // Options.ini that cannot be written (here a folder) is reported, yet opened documents are
    // shown and a document saved under a new name is written.
    void anUnwritableSettingsFileKeepsDocumentsWorking() {
        TEditorFixture f;
        // A folder in the place of the settings file makes each attempt to write it fail, while
        // reading and writing documents in the same folder still works.
        std::filesystem::create_directory(f.File("Options.ini"));
        const std::string a = f.Write("a.ini", kA);
        const std::string b = f.Write("b.ini", kB);
        const QString error = "Cannot create file " + Q(f.File("Options.ini")) + ".";
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        // Each change of the recent list tries one write and gives one error: the start makes 1,
        // the drop 2 and the save below 3. New adds none.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{1});
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError)[0].Text, error);
        QCOMPARE(ui.Title(), Q(a) + " - Daz Irever");
        QCOMPARE(ui.SectionCaptions(), QStringList({"A", "B"}));
        QCOMPARE(ui.GridLines(), std::vector<std::string>({"k=1", "name=alpha"}));

        ui.Drop({b});
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{2});
        QCOMPARE(w.CurrentFile(), b);
        QCOMPARE(ui.SectionCaptions(), QStringList({"Only"}));
        QCOMPARE(ui.GridLines(), std::vector<std::string>({"key=value"}));
        QVERIFY(!w.Modified());

        ui.Key(Qt::Key_N, Qt::ControlModifier);
        AddSection(ui, "S");
        f.Dialogs.AnswerSaveFile(Q(f.File("report")));
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{3});
        // The document is written and counts as saved even though storing its name in the recent
        // list failed, so the two must not share one outcome.
        QCOMPARE(ReadBytes(f.File("report.ini")), SavedText({{"S", " ", ""}}));
        QVERIFY(!w.Modified());
        QVERIFY(!w.IsNew());
        QCOMPARE(ui.Title(), Q(f.File("report.ini")) + " - Daz Irever");
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    void failedSaveInThePromptKeepsTheDocument() {
        TEditorFixture f;
        std::filesystem::create_directory(f.File("sub"));
        const std::string a = f.Write("sub/a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        // Removing the folder makes every later save of a.ini fail, since saving does not create
        // missing folders. The settings file lies one level up and is not affected.
        std::filesystem::remove_all(f.File("sub"));

        ui.Key(Qt::Key_S, Qt::ControlModifier);
        auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, "Cannot create file " + Q(a) + ".");
        QVERIFY(w.Modified());
        QCOMPARE(ui.Title(), "*" + Q(a) + " - Daz Irever");

        // Yes leads to a save that fails again. New must then stop as if cancelled, because going
        // on would throw away the only copy of the edit.
        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        ui.Key(Qt::Key_N, Qt::ControlModifier);
        errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{2});
        QVERIFY(w.Modified());
        QCOMPARE(w.CurrentFile(), a);
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("2"));
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }
};

// Supplies main and the application object, then runs the tests. The .moc file is included after
// it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(MainWindowLifecycleTest)
#include "MainWindowLifecycleTest.moc"

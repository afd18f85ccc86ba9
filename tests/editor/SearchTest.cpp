// Find, Find Next and Replace through the main window: the Find/Replace dialog answered by
// clicks and typing, Ctrl+F, Ctrl+R and F3 pressed on the window, and the section list, the grid's
// selection, the status bar and the trace checked after every step.

#include <QLabel>
#include <QTest>

#include "PaneDriver.h"

// Checks searching and replacing in an INI editor's main window through the keys and clicks a user
// would make. Each test opens a document in a TPaneDriver of its own, and many then hand a list of
// expected steps to Walk. Walk runs Find for the first step and Find Next for the others, and
// VerifyStep compares the window with the step after each. Answers to dialogs and messages are
// queued on the driver's fixture before the key press that opens them, because the dialog opens
// and closes while that key press is still being handled.
class SearchTest : public QObject {
    Q_OBJECT

    using TInput = TPaneDriver::TFindInput;

    // One expected step: the status text, the selected section, and the grid row selected in
    // both columns (0 when the match is a section name and the grid keeps its cursor).
    struct TStep {
        // Compared in full, so it also fixes which text is reported as the match: a key is shown
        // with its '=', a value and a section name without.
        QString Status;
        // Index in the section list, counted from 0. After a search that found nothing it is the
        // section that was already selected.
        int Section;
        // Rows count from 1 for the first entry. With 0 VerifyStep leaves the grid's selection
        // unchecked.
        int Row;
    };

    // Turns a selection into text, so that a failed comparison prints both rectangles. Row 2
    // across both columns gives "0,2-1,2".
    static QString Describe(const TGridRect& r) {
        return QString("%1,%2-%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    }
    static QString RowSelection(int row) { return Describe(TGridRect{0, row, 1, row}); }

    // The comparisons return from this helper only, not from the test that called it. A caller
    // that has to stop on a failure must ask QTest::currentTestFailed() itself.
    static void VerifyStep(const TPaneDriver& d, const TStep& step) {
        QCOMPARE(d.Status(), step.Status);
        QCOMPARE(d.SelectedSection(), step.Section);
        if (step.Row > 0) QCOMPARE(Describe(d.Selection()), RowSelection(step.Row));
        // Holds after every step, found or not: the list must agree with the sections the driver
        // reports, which catches a list left out of date by a search.
        QCOMPARE(d.Captions(), d.Sections());
    }

    // Find with input, then Find Next for every further step.
    static void Walk(TPaneDriver& d, const TInput& input, const std::vector<TStep>& steps) {
        // The first step belongs to this Find, so a list of three steps means one Find and two
        // Find Next.
        d.Find(input);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (i > 0) d.FindNext();
            VerifyStep(d, steps[i]);
            // Stopping at the first wrong step keeps the later ones from failing in its wake, and
            // the warning gives the step's index, counted from 0, which the comparison's own
            // message lacks.
            if (QTest::currentTestFailed()) {
                qWarning("step %d", static_cast<int>(i));
                return;
            }
        }
        // Reached only when every step matched; it reports what the dialog fixture noted down
        // along the way.
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    // With only a text given, names, keys and values are all searched. The fields not set here,
    // such as WholeWord, keep the defaults of TFindInput.
    static TInput Text(const QString& text, bool section = true, bool key = true,
                       bool value = true) {
        TInput input;
        input.Text = text;
        input.Section = section;
        input.Key = key;
        input.Value = value;
        return input;
    }

private slots:
    // The lower case text matches the name Server, so case is ignored by default, and the status
    // shows the name as it is written in the document. The second match is the document's last
    // line, so the third step is back at the top with no "not found" in between.
    void serverIsFoundAsNameThenAsKeyThenWraps() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("server"),
             {{"Found [server] in Server", 0, 0},
              {"Found [server] in server=", 1, 1},
              {"Found [server] in Server", 0, 0}});
        QCOMPARE(d.Trace(), TLines({"Server:", "Client:server=", "Server:"}));
        // The walk went through Client and back, so the grid must hold Server's entries again.
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
    }

    void alphaIsFoundInBothValuesThenWraps() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("alpha"),
             {{"Found [alpha] in alpha", 0, 1},
              {"Found [alpha] in alpha", 1, 1},
              {"Found [alpha] in alpha", 0, 1}});
        QCOMPARE(d.Trace(), TLines({"Server:alpha", "Client:alpha", "Server:alpha"}));
    }

    // Unlike a match on the last line, host is followed by port=80 and the whole Client section.
    // Find Next runs through these to the end and reports nothing found, and only the press after
    // that starts at the top.
    void hostIsFoundThenNotFoundThenFoundAgain() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("host"),
             {{"Found [host] in host=", 0, 1},
              {"Search for [host] not found.", 0, 1},
              {"Found [host] in host=", 0, 1}});
        // Three steps give two trace lines, because a search without a match writes none.
        QCOMPARE(d.Trace(), TLines({"Server:host=", "Server:host="}));
    }

    // After host=alpha the search has to pass over port=80, whose value does not match, and go on
    // into the next section.
    void onlyValuesSkipTheLineBetween() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("alpha", false, false, true),
             {{"Found [alpha] in alpha", 0, 1}, {"Found [alpha] in alpha", 1, 1}});
    }

    // Client's key server holds an 'e' too, so testing keys by mistake would show up as a status
    // ending in "server=".
    void onlySectionNamesAreReportedWithOnlySection() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("e", true, false, false),
             {{"Found [e] in Server", 0, 0},
              {"Found [e] in Client", 1, 0},
              {"Found [e] in Server", 0, 0}});
        QCOMPARE(d.Trace(), TLines({"Server:", "Client:", "Server:"}));
    }

    // Both matches are on row 1. A search that carried its row over from A into B would start
    // below B's first entry and miss the second one.
    void onlyKeysSearchALaterSectionFromItsFirstEntry() {
        TPaneDriver d;
        d.OpenData("keys-foo-bar.ini");
        Walk(d, Text("foo", false, true, false),
             {{"Found [foo] in foo=", 0, 1}, {"Found [foo] in foo=", 1, 1}});
        QCOMPARE(d.Trace(), TLines({"A:foo=", "B:foo="}));
    }

    // After the name 'a', its entries are searched, then 'b', then the name 'ab' matches.
    void aNameMatchGoesOnThroughItsEntriesToTheNextName() {
        TPaneDriver d;
        d.OpenData("sections-a-b-ab.ini");
        Walk(d, Text("a"), {{"Found [a] in a", 0, 0}, {"Found [a] in ab", 2, 0}});
        QCOMPARE(d.Trace(), TLines({"a:", "ab:"}));
        // The grid follows a match on a name too: it shows the entries of ab, though no row is
        // checked for such a step.
        QCOMPARE(d.Rows(), TLines({"z=3"}));
    }

    // The key port in Other would match as well, but keys are switched off, so the third step
    // finds nothing and leaves row 1 of Port selected.
    void afterANameMatchTheValuesOfThatSectionComeFirst() {
        TPaneDriver d;
        d.OpenText("name-and-value-match.ini",
                   "[Port]\r\nnumber=port 80\r\n\r\n[Other]\r\nport=1\r\n\r\n");
        Walk(d, Text("port", true, false, true),
             {{"Found [port] in Port", 0, 0},
              {"Found [port] in port 80", 0, 1},
              {"Search for [port] not found.", 0, 1}});
    }

    // Each line of a repeated key is tested with the value of its first line.
    void repeatedKeysAreTestedWithTheFirstValue() {
        TPaneDriver d;
        d.OpenData("repeated-key-and-line-without-equals.ini");
        // Row 0 leaves the grid unchecked here, since no match has selected a row yet. Section 0
        // is simply the one shown after opening.
        Walk(d, Text("2", false, false, true), {{"Search for [2] not found.", 0, 0}});
        // A fresh Find starts again at the top. Rows 1 and 2 are separate matches with the same
        // value, so the repeated line is visited and not skipped.
        Walk(d, Text("1", false, false, true),
             {{"Found [1] in 1", 0, 1}, {"Found [1] in 1", 0, 2}, {"Found [1] in 1", 1, 1}});
    }

    // Both sections of one name are searched with the lines of the last of them.
    void duplicateSectionsAreSearchedWithTheLastOnesLines() {
        TPaneDriver d;
        d.OpenData("duplicate-sections.ini");
        Walk(d, Text("2", false, true, true),
             {{"Found [2] in 2", 0, 1}, {"Found [2] in 2", 2, 1}, {"Found [2] in 2", 0, 1}});
        // Section 0 is selected at this point, so the grid as well as the search shows the last
        // section's line for the first one.
        QCOMPARE(d.Rows(), TLines({"b=2"}));
        // A search that fails leaves the selection of the previous walk alone, hence section 0 and
        // row 1.
        Walk(d, Text("a", false, true, false), {{"Search for [a] not found.", 0, 1}});
    }

    void findNextBeforeAnySearchDoesNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        // Moves the selection away from the top, so that a search started by mistake would be seen
        // as a change of section.
        d.ClickSection(1);
        d.FindNext();
        QCOMPARE(d.Status(), QString());
        QCOMPARE(d.SelectedSection(), 1);
        QVERIFY(d.Trace().isEmpty());
    }

    void okWithAnEmptyTextStoresTheOptionsAndSearchesNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.Find("alpha");
        d.FindNext();
        QCOMPARE(d.SelectedSection(), 1);
        TInput empty = Text(QString(), false, true, false);
        empty.WholeWord = true;
        // The empty text replaces the stored one together with the options, but the status, the
        // selection and the trace stay as the last real search left them.
        d.Find(empty);
        QCOMPARE(d.Status(), QString("Found [alpha] in alpha"));
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.Window().SearchFlags().FindText, std::string());
        QVERIFY(d.Window().SearchFlags().WholeWord);
        QVERIFY(!d.Window().SearchFlags().InSection);
        // With an empty stored text Find Next does nothing either. Had alpha still been in use, it
        // would have wrapped to Server and added a third trace line.
        d.FindNext();
        QCOMPARE(d.Status(), QString("Found [alpha] in alpha"));
        QCOMPARE(d.Trace(), TLines({"Server:alpha", "Client:alpha"}));
    }

    void aNewSearchStartsAtTheTop() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.Find("alpha");
        d.FindNext();
        QCOMPARE(d.SelectedSection(), 1);
        // The same text given to Find once more is a new search and not a continuation, so it
        // reports the value in Server, section 0, although Client was selected.
        Walk(d, Text("alpha"), {{"Found [alpha] in alpha", 0, 1}});
    }

    void theFirstFindShowsTheDefaults() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        bool checked = false;
        // The handler runs inside the key click below. A check that fails in it returns from the
        // lambda alone and leaves checked false, so the test fails after the key click as well.
        d.Fixture.Dialogs.AnswerModal([&checked](QDialog& dialog) {
            const auto box = [&dialog](const char* name) {
                return dialog.findChild<QCheckBox*>(name)->isChecked();
            };
            QVERIFY(dialog.findChild<QRadioButton*>("rbFind")->isChecked());
            QVERIFY(!dialog.findChild<QRadioButton*>("rbReplace")->isChecked());
            QVERIFY(box("chkSection") && box("chkKey") && box("chkValue"));
            QVERIFY(!box("chkCaseSensitive") && !box("chkWholeWord") && !box("chkReplaceAll"));
            QCOMPARE(dialog.findChild<QLineEdit*>("edtFind")->text(), QString());
            QVERIFY(!dialog.findChild<QLineEdit*>("edtReplace")->isVisible());
            QVERIFY(!dialog.findChild<QLabel*>("lblReplace")->isVisible());
            // With the focus already in the text edit, a user can type the search text without a
            // click first.
            QCOMPARE(dialog.focusWidget(), dialog.findChild<QLineEdit*>("edtFind"));
            checked = true;
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        QTest::keyClick(d.KeyTarget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(checked);
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    void cancelKeepsTheOptionsAndSearchesNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.Find("alpha");
        d.Fixture.Dialogs.AnswerModal([](QDialog& dialog) {
            auto* find = dialog.findChild<QLineEdit*>("edtFind");
            find->selectAll();
            QTest::keyClicks(find, "port");
            // Value is on by default, so this click clears it. Together with the new text it gives
            // Cancel two changes to throw away.
            TPaneDriver::ClickCheckBox(dialog.findChild<QCheckBox*>("chkValue"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        QTest::keyClick(d.KeyTarget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(d.Window().SearchFlags().FindText, std::string("alpha"));
        QVERIFY(d.Window().SearchFlags().InValue);
        QCOMPARE(d.Status(), QString("Found [alpha] in alpha"));
        QCOMPARE(d.Trace(), TLines({"Server:alpha"}));
        // Find Next goes on from where the search stood.
        d.FindNext();
        QCOMPARE(d.SelectedSection(), 1);
    }

    // Ctrl+R opens the dialog in Replace mode; Ok with "Replace All" replaces every match (the
    // replace walks are in ReplaceWindowTest) and keeps the options for the next opening.
    void replaceOpensInReplaceModeAndKeepsTheOptions() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        // Kept to show afterwards that the replacement reached the document and not just the
        // dialog's options.
        const std::string before = d.Document().SaveToText();
        bool replaceShown = false;
        d.Fixture.Dialogs.AnswerModal([&replaceShown](QDialog& dialog) {
            // Visibility has to be read while the dialog is open, so the result is carried out of
            // the handler in a flag.
            replaceShown = dialog.findChild<QRadioButton*>("rbReplace")->isChecked() &&
                           dialog.findChild<QLineEdit*>("edtReplace")->isVisible() &&
                           dialog.findChild<QLabel*>("lblReplace")->isVisible();
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtFind"), "alpha");
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtReplace"), "omega");
            TPaneDriver::ClickCheckBox(dialog.findChild<QCheckBox*>("chkReplaceAll"));
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
        QTest::keyClick(d.KeyTarget(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(replaceShown);
        // One alpha is the value of host in Server, the other the value of server in Client: two
        // matches in two entries.
        QCOMPARE(d.Status(), QString("Replaced 2 occurrences in 2 entries"));
        QVERIFY(d.Document().SaveToText() != before);
        QCOMPARE(d.Document().GetString("Client", "server", ""), std::string("omega"));
        // A leading '*' in the title marks the document as changed.
        QVERIFY(d.Title().startsWith('*'));
        const TSearchFlags& flags = d.Window().SearchFlags();
        QVERIFY(flags.ReplaceMode);
        QVERIFY(flags.ReplaceAll);
        QCOMPARE(flags.ReplaceText, std::string("omega"));

        // Find opens in Find mode with the replacement kept in its hidden edit.
        bool findMode = false;
        d.Fixture.Dialogs.AnswerModal([&findMode](QDialog& dialog) {
            findMode = dialog.findChild<QRadioButton*>("rbFind")->isChecked() &&
                       !dialog.findChild<QLineEdit*>("edtReplace")->isVisible() &&
                       dialog.findChild<QLineEdit*>("edtReplace")->text() == "omega";
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        QTest::keyClick(d.KeyTarget(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findMode);
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    void theDialogRefusesToCloseWithoutAPlaceToSearch() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.Fixture.Dialogs.AnswerModal([](QDialog& dialog) {
            // All three places are on by default, so one click on each leaves nowhere to search.
            for (const char* name : {"chkSection", "chkKey", "chkValue"})
                TPaneDriver::ClickCheckBox(dialog.findChild<QCheckBox*>(name));
            // Even Cancel is refused while no place is chosen. The dialog stays open, which lets
            // the same handler go on with Ok and then put things right.
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            TPaneDriver::ClickCheckBox(dialog.findChild<QCheckBox*>("chkKey"));
            QTest::keyClicks(dialog.findChild<QLineEdit*>("edtFind"), "port");
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
        // One answer for each refusal. They are queued before the key press because the messages
        // appear while the dialog's handler is running.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        QTest::keyClick(d.KeyTarget(), Qt::Key_F, Qt::ControlModifier);
        const auto refusals = d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(refusals.size(), std::size_t(2));
        QCOMPARE(refusals[0].Text, QString("At least choose Section or Key or Value to Search"));
        // Key was the only place switched on again, so the match is the key on row 2.
        VerifyStep(d, {"Found [port] in port=", 0, 2});
    }

    // A match in the section shown moves only the grid's selection: the grid is not refilled.
    void aMatchInTheShownSectionDoesNotRefillTheGrid() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        // Takes port=80 out of the grid. The row must still be gone after the walk, which finds
        // its match in the section already shown.
        d.ClickCell(0, 2);
        d.Key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(d.Rows(), TLines({"host=alpha"}));
        Walk(d, Text("alpha"), {{"Found [alpha] in alpha", 0, 1}});
        QCOMPARE(d.Rows(), TLines({"host=alpha"}));
    }

    // The found row is remembered as the grid's row: editing it writes that entry.
    void theFoundRowIsTheRowEdited() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        Walk(d, Text("port"), {{"Found [port] in port=", 0, 2}});
        d.Grid()->setFocus();
        d.Key(Qt::Key_F2);
        QVERIFY(d.Grid()->CellEditor());
        // The key and not the value is offered for editing, so the cell in column 0 of the found
        // row is the current one.
        QCOMPARE(d.Grid()->CellEditor()->text(), QString("port"));
        d.Grid()->CellEditor()->selectAll();
        d.Type("p");
        d.Key(Qt::Key_Return);
        // Return ends the edit of the cell and Up leaves the row; the document is read after both.
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "p=80"}));
        // The first trace line comes from the search and is skipped. A renamed key is written as a
        // deletion of the old entry followed by a write of the new one.
        QCOMPARE(d.Trace().mid(1),
                 TLines({"-------------", "Del: Server[port =80] ", "WriteKey: Server[p =80]"}));
    }

    // After adding, renaming and deleting, the list is rebuilt in document order and the
    // selection stays on the same section.
    void aSearchAfterSectionChangesRebuildsTheList() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        d.FocusList();
        d.Key(Qt::Key_Insert);
        d.Type("Zed");
        d.Key(Qt::Key_Return);
        d.ClickSection(0);
        d.Key(Qt::Key_F2);
        d.List()->CaptionEditor()->selectAll();
        d.Type("Able");
        d.Key(Qt::Key_Return);
        // The list reads Able, B, C, Zed at this moment, so index 2 is C.
        d.ClickSection(2);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        // The list keeps a renamed section in its place, while the document moves it to the end.
        // The two orders differ until the next search rebuilds the list.
        QCOMPARE(d.Captions(), TLines({"Able", "B", "Zed"}));
        QCOMPARE(d.SectionNames(), TLines({"B", "Zed", "Able"}));
        d.ClickSection(1);
        QCOMPARE(d.Rows(), TLines({"k=v", "k2=v2"}));

        // B was selected at index 1. In document order it comes first, so the expected index is 0
        // although the section is the same and nothing was found.
        Walk(d, Text("nothing such"), {{"Search for [nothing such] not found.", 0, 0}});
        QCOMPARE(d.Captions(), TLines({"B", "Zed", "Able"}));
        QCOMPARE(d.Rows(), TLines({"k=v", "k2=v2"}));

        Walk(d, Text("e", true, false, false),
             {{"Found [e] in Zed", 1, 0}, {"Found [e] in Able", 2, 0}});
        QCOMPARE(d.Rows(), TLines({"a1=1", "k=old"}));
        // Grid edits go to the section shown.
        d.EditCell(1, 1, "2");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Lines("Able"), TLines({"a1=2", "k=old"}));
    }

    // F3 pressed while a section name is being typed: the rename is done first, then the list
    // is rebuilt from the document.
    void aCaptionEditUnderWayEndsBeforeFindNext() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        // Gives Find Next a text to look for; without one F3 would do nothing and the list would
        // not be rebuilt.
        d.Find("nothing such");
        d.ClickSection(1);
        d.Key(Qt::Key_F2);
        QVERIFY(d.List()->IsEditing());
        d.List()->CaptionEditor()->selectAll();
        d.Type("Bee");
        d.FindNext();
        QVERIFY(!d.List()->IsEditing());
        QCOMPARE(d.SectionNames(), TLines({"A", "C", "Bee"}));
        QCOMPARE(d.Captions(), TLines({"A", "C", "Bee"}));
        // Renaming B to Bee moves it behind C in the document, so the selected section goes from
        // index 1 to 2 when the list is rebuilt.
        QCOMPARE(d.SelectedSection(), 2);
        QCOMPARE(d.Status(), QString("Search for [nothing such] not found."));
    }

    // The cursor's section disappeared: not found once, then the walk starts at the top.
    void aVanishedSectionIndexFindsNothingOnce() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        Walk(d, Text("k", false, true, false),
             {{"Found [k] in k=", 0, 2}, {"Found [k] in k=", 1, 1}});
        // Each of the two deletions below asks for confirmation.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.ClickSection(2);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        d.ClickSection(0);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.Captions(), TLines({"B"}));
        d.FindNext();
        // The search position is kept as a section index. It stands at 1, but B is now the only
        // section and has index 0, so the search ends without a match even though B still holds k.
        QCOMPARE(d.Status(), QString("Search for [k] not found."));
        d.FindNext();
        VerifyStep(d, {"Found [k] in k=", 0, 1});
    }

    // Text typed into the memo is written back before the search reads the document, and a
    // found section is shown in the memo.
    void theMemoIsWrittenBeforeASearchAndShowsTheFoundSection() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.SwitchEditor();
        d.Memo()->setFocus();
        // Selects the memo's whole text, so the typing replaces both of Server's lines and
        // host=omega is all that remains of the section.
        d.Key(Qt::Key_A, Qt::ControlModifier);
        d.Type("host=omega");
        // The new value exists only in the memo until now, so finding it proves that the write
        // comes before the search.
        d.Find("omega");
        QCOMPARE(d.Status(), QString("Found [omega] in omega"));
        QCOMPARE(d.Lines("Server"), TLines({"host=omega"}));
        d.Find("client");
        QCOMPARE(d.SelectedSection(), 1);
        QCOMPARE(d.MemoText(), QString("server=alpha"));
        // Back in the grid, the section found while the memo was in use must be the one shown.
        d.SwitchEditor();
        QCOMPARE(d.Rows(), TLines({"server=alpha"}));
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SearchTest)
#include "SearchTest.moc"

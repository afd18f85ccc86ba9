// The sections pane of the main window, driven with real clicks and keys: showing, adding,
// renaming and deleting sections, with the document, the list, the trace and the prompts checked.

#include <QTest>

#include "PaneDriver.h"

namespace {

// How an add is started.
enum class TAddWay { InsertKey, DoubleClick, PopupMenu };

}  // namespace

// QTest::addColumn and QFETCH pass values through Qt's metatype system, so the enum has to be
// declared to it. The macro specializes a Qt template and must therefore stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(TAddWay)

class SectionsPaneTest : public QObject {
    Q_OBJECT

    // The list and FSections must show the same names at every moment.
    static void VerifyParallel(const TPaneDriver& d) { QCOMPARE(d.Captions(), d.Sections()); }
    // The asterisk that opens the window title is the visible sign of a modified document; the
    // tests read it there rather than from a flag.
    static bool Marked(const TPaneDriver& d) { return d.Title().startsWith('*'); }

    // Starts an add the given way, with the section list in use.
    static void StartAdd(TPaneDriver& d, TAddWay way) {
        // The three ways must end in the same state, which the checks after the switch test once
        // for all of them. The mouse ways aim below the last item, since a click on an item would
        // select that item.
        switch (way) {
            case TAddWay::InsertKey:
                d.FocusList();
                d.Key(Qt::Key_Insert);
                break;
            case TAddWay::DoubleClick:
                d.DoubleClickList(d.BelowItems());
                break;
            case TAddWay::PopupMenu:
                d.RightClickList(d.BelowItems());
                d.ClickMenuItem(d.Menu("pmSections"), "mniAddSection");
                break;
        }
        // A failed check returns from this helper only, and the calling test runs on, so later
        // failures in the same test can be consequences of this one.
        QVERIFY2(d.List()->IsEditing(), "no caption edit started");
        // The item being named is already in the list while its editor is open: last, selected and
        // with an empty caption.
        QCOMPARE(d.List()->ItemIndex(), d.List()->Count() - 1);
        QCOMPARE(d.List()->Caption(d.List()->Count() - 1), QString());
    }

    // F2 on the selected item, with the list focused.
    static void StartRename(TPaneDriver& d, int index) {
        // The click both selects the section and gives the list the focus that F2 needs. It also
        // shows the section in the grid, which a keyboard move would not do.
        d.ClickSection(index);
        d.Key(Qt::Key_F2);
        QVERIFY2(d.List()->IsEditing(), "no caption edit started");
        QCOMPARE(d.List()->CaptionEditor()->text(), d.List()->Caption(index));
    }

    // The old caption is deleted as a step of its own because keyClicks sends nothing for an empty
    // text. Without the Delete key, typing "" over "B" would leave "B" in the editor, and the
    // emptied case would test the unchanged one. Call it only while a caption edit is open.
    static void TypeCaption(TPaneDriver& d, const QString& text) {
        QLineEdit* editor = d.List()->CaptionEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
    }

private slots:
    void openShowsEverySectionWithTheFirstSelected() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        QCOMPARE(d.Captions(), TLines({"A", "B", "C"}));
        QCOMPARE(d.List()->model()->headerData(0, Qt::Horizontal).toString(), QString("Sections"));
        QCOMPARE(d.List()->ItemIndex(), 0);
        // These are the entries of A: opening fills the grid for the selected section without a
        // click on the list.
        QCOMPARE(d.Rows(), TLines({"a1=1", "k=old"}));
        VerifyParallel(d);
    }

    // The window first shows a document with three sections, so that there are old captions and
    // rows which the second opening has to clear.
    void openingADocumentWithoutSectionsEmptiesTheList() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        const std::string empty = d.Fixture.Write("comments-only.ini", "; nothing\r\n");
        d.Window().OpenFile(empty);
        QCOMPARE(d.List()->Count(), 0);
        QVERIFY(!d.Grid()->isEnabled());
        QVERIFY(d.Rows().isEmpty());
        VerifyParallel(d);
    }

    // Selection and shown section are two separate states. Down moves the selection from B to C,
    // index 2, while the grid still holds B's rows; only the click on C refills it.
    void aClickShowsASectionAndKeyboardMovesDoNot() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        d.ClickSection(1);
        QCOMPARE(d.Rows(), TLines({"k=v", "k2=v2"}));
        d.Key(Qt::Key_Down);
        QCOMPARE(d.List()->ItemIndex(), 2);
        QCOMPARE(d.Rows(), TLines({"k=v", "k2=v2"}));
        d.ClickSection(2);
        QCOMPARE(d.Rows(), TLines({"c=3"}));
    }

    void addWritesTheBlankKeyAndAppends_data() {
        QTest::addColumn<TAddWay>("way");
        QTest::newRow("Insert") << TAddWay::InsertKey;
        QTest::newRow("double click") << TAddWay::DoubleClick;
        QTest::newRow("popup Add...") << TAddWay::PopupMenu;
    }
    // A new section gets one line, " =", which is a key of one blank with an empty value. The
    // list, the document and the modified mark must agree however the add was started.
    void addWritesTheBlankKeyAndAppends() {
        QFETCH(TAddWay, way);
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartAdd(d, way);
        d.Type("Paths");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"A", "B", "C", "Paths"}));
        QCOMPARE(d.Lines("Paths"), TLines({" ="}));
        QCOMPARE(d.Captions(), TLines({"A", "B", "C", "Paths"}));
        QVERIFY(Marked(d));
        QCOMPARE(d.Status(), QString("Modified"));
        VerifyParallel(d);
        // The grid is not refilled by the add.
        QCOMPARE(d.Rows(), TLines({"a1=1", "k=old"}));
    }

    // Return with only blanks counts as no name, just like Return with nothing typed. Esc drops
    // the add even though a usable name was typed.
    void addEndingWithoutANameLeavesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("end");
        QTest::newRow("blanks") << QString("   ") << Qt::Key_Return;
        QTest::newRow("nothing typed") << QString() << Qt::Key_Return;
        QTest::newRow("Esc") << QString("Paths") << Qt::Key_Escape;
    }
    void addEndingWithoutANameLeavesNothing() {
        QFETCH(QString, typed);
        QFETCH(Qt::Key, end);
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        const std::string before = d.Document().SaveToText();
        // Section 1 is shown instead of the initial 0, so the later index check can tell a
        // restored selection from one that merely fell back to the first item.
        d.ClickSection(1);
        StartAdd(d, TAddWay::InsertKey);
        d.Type(typed);
        d.Key(end);
        QCOMPARE(d.Captions(), TLines({"A", "B", "C"}));
        // The whole text is compared, which also catches a blank key or an empty section left
        // behind by the abandoned add.
        QCOMPARE(d.Document().SaveToText(), before);
        QVERIFY(!Marked(d));
        QVERIFY(d.Trace().isEmpty());
        VerifyParallel(d);
        // The section shown before the add is selected again, so that the grid's edits have a
        // section to go to.
        QCOMPARE(d.List()->ItemIndex(), 1);
        // Column 1 holds the values and row 1 is the first entry, so k=v becomes k=w. Return and
        // the move to the next row finish the edit; finding it in B proves that the grid still has
        // its section.
        d.EditCell(1, 1, "w");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Lines("B"), TLines({"k=w", "k2=v2"}));
    }

    // Section names match without regard to case. Typing "a" therefore adds the blank key to [A]
    // and creates no fourth section.
    void addingAnExistingNameWritesIntoThatSection() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartAdd(d, TAddWay::InsertKey);
        d.Type("a");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"A", "B", "C"}));
        QCOMPARE(d.Lines("A"), TLines({"a1=1", "k=old", " ="}));
        // The list gets its fourth caption as typed, although the document still has three
        // sections. VerifyParallel holds here because it compares the list with FSections, not
        // with the document's own names.
        QCOMPARE(d.Captions(), TLines({"A", "B", "C", "a"}));
        VerifyParallel(d);
    }

    // An untitled document starts with no section, so the grid has nothing to edit and is
    // disabled. The first section added has to enable it, without a file being opened.
    void addToTheUntitledDocumentEnablesTheGridAndSwitch() {
        TPaneDriver d;
        d.Fixture.Start();
        QVERIFY(!d.Grid()->isEnabled());
        StartAdd(d, TAddWay::InsertKey);
        d.Type("First");
        d.Key(Qt::Key_Return);
        QVERIFY(d.Grid()->isEnabled());
        QVERIFY(d.Fixture.Find<QToolButton>("btnSwitchEditor")->isEnabled());
        QCOMPARE(d.SectionNames(), TLines({"First"}));
        VerifyParallel(d);
    }

    // A rename erases the old section and then writes its entries under the new name. That is why
    // the section ends up last in the document, while the list keeps it in its old place.
    void renameMovesTheEntriesAndTheSectionLast() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartRename(d, 1);
        TypeCaption(d, "Bee");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"A", "C", "Bee"}));
        QCOMPARE(d.Lines("Bee"), TLines({"k=v", "k2=v2"}));
        QCOMPARE(d.Lines("B"), TLines());
        QCOMPARE(d.Captions(), TLines({"A", "Bee", "C"}));
        // The order matters: the old section is erased before the entries are written, so they
        // must have been read before the erase.
        QCOMPARE(d.Trace(),
                 TLines({"EraseSection: B", "WriteString: Bee[k=v]", "WriteString: Bee[k2=v2]"}));
        QVERIFY(Marked(d));
        VerifyParallel(d);
        // Clicking another section first makes the click on index 1 refill the grid. In the
        // document index 1 is now C, so getting k=v and k2=v2 shows that rows are found by caption
        // and not by position.
        d.ClickSection(2);
        d.ClickSection(1);
        QCOMPARE(d.Rows(), TLines({"k=v", "k2=v2"}));
    }

    void renameFromThePopupMenu() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        d.RightClickList(d.ItemCenter(2));
        // The right click has to select the item under the mouse, since the menu's rename works on
        // the selected item.
        QCOMPARE(d.List()->ItemIndex(), 2);
        d.ClickMenuItem(d.Menu("pmSections"), "mniEditSection");
        QVERIFY(d.List()->IsEditing());
        TypeCaption(d, "Sea");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.Captions(), TLines({"A", "B", "Sea"}));
        QCOMPARE(d.Lines("Sea"), TLines({"c=3"}));
        VerifyParallel(d);
    }

    // A name of nothing but white space is treated like an empty one, and the old caption comes
    // back.
    void renameToBlanksOrUnchangedDoesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blanks") << QString("  \t ");
        QTest::newRow("unchanged") << QString("B");
        QTest::newRow("emptied") << QString();
    }
    void renameToBlanksOrUnchangedDoesNothing() {
        QFETCH(QString, typed);
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        const std::string before = d.Document().SaveToText();
        StartRename(d, 1);
        TypeCaption(d, typed);
        d.Key(Qt::Key_Return);
        QCOMPARE(d.Captions(), TLines({"A", "B", "C"}));
        // A rename carried out under the same name would still move B behind C, so an equal text
        // shows that nothing was erased and rewritten.
        QCOMPARE(d.Document().SaveToText(), before);
        QVERIFY(!Marked(d));
        QVERIFY(d.Trace().isEmpty());
        VerifyParallel(d);
    }

    // Entries of B are written over those of A: k=old becomes k=v, k2=v2 is appended, and a1=1
    // stays because B has no such key. A keeps its place, as it existed before the writes.
    void renameIntoAnExistingNameMerges() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartRename(d, 1);
        TypeCaption(d, "A");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"A", "C"}));
        QCOMPARE(d.Lines("A"), TLines({"a1=1", "k=v", "k2=v2"}));
        // Both list items stay, now with the same caption, while the document has one section of
        // that name.
        QCOMPARE(d.Captions(), TLines({"A", "A", "C"}));
        VerifyParallel(d);
    }

    // Both lines of the repeated key are written with the same value, so the second write lands on
    // the first and one k=1 remains. The line without an equals sign is written as an empty key
    // with an empty value, "=".
    void renameCollapsesRepeatedKeysAndKeepsLinesWithoutEquals() {
        TPaneDriver d;
        d.OpenData("repeated-key-and-line-without-equals.ini");
        StartRename(d, 0);
        TypeCaption(d, "New");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"Other", "New"}));
        QCOMPARE(d.Lines("New"), TLines({"k=1", "="}));
        QCOMPARE(d.Trace(), TLines({"EraseSection: Dup", "WriteString: New[k=1]",
                                    "WriteString: New[k=1]", "WriteString: New[=]"}));
    }

    // A section without entries keeps existing under its new name.
    void renameOfAnEmptySectionKeepsItAsAnEmptySection() {
        TPaneDriver d;
        d.OpenData("empty-section-between.ini");
        StartRename(d, 1);
        TypeCaption(d, "Void");
        d.Key(Qt::Key_Return);
        QCOMPARE(d.SectionNames(), TLines({"Full", "Last", "Void"}));
        // There are no entries to write, so the trace holds the erase alone. The new header has to
        // be created separately, or the section would vanish with the rename.
        QCOMPARE(d.Trace(), TLines({"EraseSection: Empty"}));
        QCOMPARE(d.Captions(), TLines({"Full", "Void", "Last"}));
        QVERIFY(d.Document().SaveToText().find("[Void]\r\n") != std::string::npos);
        VerifyParallel(d);
    }

    void deleteAsksWhenTheSectionHasEntries() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        const std::string before = d.Document().SaveToText();
        d.ClickSection(1);
        // The answer is set before the key is pressed, because the prompt comes up and is answered
        // while the key press is being handled.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Cancel);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        auto calls = d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].Text,
                 QString("There are items in Section [B], are you sure to delete it?"));
        QCOMPARE(calls[0].Caption, QString("Confirm"));
        QCOMPARE(calls[0].Buttons, TMsgButtons::OkCancel);
        QCOMPARE(calls[0].Icon, TMsgIcon::Warning);
        QCOMPARE(d.Document().SaveToText(), before);
        QCOMPARE(d.Captions(), TLines({"A", "B", "C"}));
        QVERIFY(!Marked(d));

        // The same section is tried again after the refusal, so this also checks that Cancel left
        // the selection on B.
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.SectionNames(), TLines({"A", "C"}));
        QCOMPARE(d.Captions(), TLines({"A", "C"}));
        QCOMPARE(d.Trace(), TLines({"Delete Sections B[1]"}));
        // After a delete no neighbour is selected in its place, and the grid is emptied. The grid
        // stays enabled, unlike with a document that has no sections.
        QCOMPARE(d.List()->ItemIndex(), -1);
        QVERIFY(d.Rows().isEmpty());
        QVERIFY(d.Grid()->isEnabled());
        QVERIFY(Marked(d));
        VerifyParallel(d);
        QVERIFY2(d.Fixture.Dialogs.Problems().isEmpty(), qPrintable(d.Fixture.Dialogs.Problems()));
    }

    // No answer is prepared here, because a section without entries is deleted at once. The trace
    // still reports it, with its name and its index in the list.
    void deleteOfAnEmptySectionDoesNotAsk() {
        TPaneDriver d;
        d.OpenData("empty-section-between.ini");
        d.ClickSection(1);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox).empty());
        QCOMPARE(d.SectionNames(), TLines({"Full", "Last"}));
        QCOMPARE(d.Trace(), TLines({"Delete Sections Empty[1]"}));
        VerifyParallel(d);
    }

    void deleteFromThePopupMenu() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        // The right click chooses the section to delete. A is selected from the start, so the
        // result shows only that the menu acts on item 0.
        d.RightClickList(d.ItemCenter(0));
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Ok);
        d.ClickMenuItem(d.Menu("pmSections"), "mniDeleteSection");
        QCOMPARE(d.SectionNames(), TLines({"B", "C"}));
        QCOMPARE(d.Trace(), TLines({"Delete Sections A[0]"}));
        VerifyParallel(d);
    }

    void thePopupEnablesDeleteOnlyWithASelection() {
        TPaneDriver d;
        d.OpenData("empty-section-between.ini");
        QMenu* menu = d.Menu("pmSections");
        d.RightClickList(d.ItemCenter(2));
        QVERIFY(menu->isVisible());
        QCOMPARE(d.Rows(), TLines({"y=2"}));  // the item under the mouse is chosen first
        QVERIFY(d.Action("mniDeleteSection")->isEnabled());
        d.CloseMenu(menu);
        // Section 1 is empty, so it goes without a prompt and leaves the list without a selection,
        // the state the second half of the test needs.
        d.ClickSection(1);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.List()->ItemIndex(), -1);
        // A right click below the items selects nothing, so the index stays -1. Only the delete
        // command is disabled by that; add and rename stay enabled.
        d.RightClickList(d.BelowItems());
        QVERIFY(menu->isVisible());
        QVERIFY(!d.Action("mniDeleteSection")->isEnabled());
        QVERIFY(d.Action("mniAddSection")->isEnabled());
        QVERIFY(d.Action("mniEditSection")->isEnabled());
        d.CloseMenu(menu);
    }

    // Insert or F2 pressed while a caption is being edited: the edit under way ends as the kind
    // of edit it is, before the next one starts.
    void renameUnderWayEndsAsARenameWhenInsertIsPressed() {
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartRename(d, 1);
        TypeCaption(d, "Bee");
        // Insert first finishes the rename, which moves Bee to the end of the document, and then
        // opens an add at index 3, after the three existing items.
        d.Key(Qt::Key_Insert);
        QCOMPARE(d.SectionNames(), TLines({"A", "C", "Bee"}));
        QVERIFY(d.List()->IsEditing());
        QCOMPARE(d.List()->ItemIndex(), 3);
        // Esc gives up only the new add. The rename was complete before it started and has to
        // survive.
        d.Key(Qt::Key_Escape);
        QCOMPARE(d.Captions(), TLines({"A", "Bee", "C"}));
        VerifyParallel(d);
    }

    // The edit under way follows the rules of an add: a typed name is kept as a new section, and
    // an empty one removes the item again.
    void addUnderWayEndsAsAnAddWhenF2IsPressed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("named") << QString("New") << QStringList({"A", "B", "C", "New"});
        QTest::newRow("unnamed") << QString() << QStringList({"A", "B", "C"});
    }
    void addUnderWayEndsAsAnAddWhenF2IsPressed() {
        QFETCH(QString, typed);
        QFETCH(QStringList, captions);
        TPaneDriver d;
        d.OpenData("sections-abc.ini");
        StartAdd(d, TAddWay::InsertKey);
        d.Type(typed);
        d.Key(Qt::Key_F2);
        // F2 may go on to open a rename of the selected item. The test leaves that open and closes
        // such an edit, so that only the outcome of the add is compared.
        if (d.List()->IsEditing()) d.Key(Qt::Key_Escape);
        QCOMPARE(d.Captions(), captions);
        VerifyParallel(d);
        QVERIFY2(d.Fixture.Dialogs.CallsOf(TDialogKind::ShowError).empty(), "an error was shown");
    }
};

// The macro supplies main, creates the QApplication and runs the private slots. Every test builds
// its own TPaneDriver, so none relies on what an earlier one left in the window.
QTEST_MAIN(SectionsPaneTest)
#include "SectionsPaneTest.moc"

// The values grid of the main window, driven with real clicks and keys: editing values and keys,
// adding and deleting rows, validation when the focus leaves, the popup menu, and edits still open
// in a cell when the document is saved or closed.

#include <QHeaderView>
#include <QTest>

#include "PaneDriver.h"

class ValuesGridPaneTest : public QObject {
    Q_OBJECT

    static bool Marked(const TPaneDriver& d) { return d.Title().startsWith('*'); }
    static const char* Rule() { return "-------------"; }

    // A point on the title row over column col, in grid coordinates.
    static QPoint TitlePoint(const TPaneDriver& d, int col) {
        QHeaderView* titles = d.Grid()->horizontalHeader();
        const int x = titles->sectionViewportPosition(col) + titles->sectionSize(col) / 2;
        return titles->viewport()->mapTo(d.Grid(), QPoint(x, titles->height() / 2));
    }
    // A point of the grid below its last row, in grid coordinates.
    static QPoint BelowRows(const TPaneDriver& d) {
        const int last = d.Grid()->RowCount() - 1;
        const QRect cell = d.Grid()->visualRect(d.Grid()->model()->index(last - 1, 0));
        return d.Grid()->viewport()->mapTo(d.Grid(), QPoint(cell.center().x(), cell.bottom() + 30));
    }
    // Right-clicks, checks the popup's enabling and closes it.
    static void VerifyPopup(TPaneDriver& d, const QPoint& at, bool rowItems) {
        QMenu* menu = d.Menu("pmSectionValues");
        d.RightClickGrid(at);
        QVERIFY2(menu->isVisible(), "the grid's popup menu is not shown");
        QCOMPARE(d.Action("mniDeleteValue")->isEnabled(), rowItems);
        QCOMPARE(d.Action("mniEditValue")->isEnabled(), rowItems);
        QVERIFY(d.Action("mniAddValue")->isEnabled());
        d.CloseMenu(menu);
    }

private slots:
    void aSectionShowsAsRowsUnderTheTitles() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        QCOMPARE(d.Grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("Key"));
        QCOMPARE(d.Grid()->model()->headerData(1, Qt::Horizontal).toString(), QString("Value"));
        QCOMPARE(d.Grid()->Row(), 1);
        QCOMPARE(d.Grid()->Col(), 1);
    }

    void aChangedValueIsWrittenInPlace() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.EditCell(1, 2, "81");
        d.Key(Qt::Key_Return);
        QVERIFY(!Marked(d));  // not yet: the cell has not been left
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=81"}));
        QCOMPARE(d.SectionNames(), TLines({"Server", "Client"}));
        QCOMPARE(d.Trace(), TLines({Rule(), "WriteKey: Server[port =81]"}));
        QVERIFY(Marked(d));
        QCOMPARE(d.Status(), QString("Modified"));
    }

    void aValueChangedAndChangedBackWritesNothing() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        const std::string before = d.Document().SaveToText();
        d.EditCell(1, 2, "81");
        QLineEdit* editor = d.Grid()->CellEditor();
        editor->selectAll();
        QTest::keyClicks(editor, "80");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Document().SaveToText(), before);
        QCOMPARE(d.Trace(), TLines({Rule()}));
        QVERIFY(!Marked(d));
    }

    void aChangedKeyDeletesTheOldLineAndAppendsTheNew() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickCell(0, 1);
        d.EditCell(0, 1, "p");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Lines("Server"), TLines({"port=80", "p=alpha"}));
        QCOMPARE(d.Trace(),
                 TLines({Rule(), "Del: Server[host =alpha] ", "WriteKey: Server[p =alpha]"}));
    }

    // The focus leaves the grid and comes back by keyboard without another cell being chosen:
    // the row remembers its key as written, so the second change removes the first one's line.
    void aKeyChangedTwiceAcrossAFocusLossLeavesOneLine() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.EditCell(0, 2, "p");
        d.Key(Qt::Key_Return);
        // Tab to the last cell, then out of the grid.
        d.Key(Qt::Key_Tab);
        d.Key(Qt::Key_Tab);
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.List()));
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "p=80"}));
        d.Key(Qt::Key_Backtab);
        QCOMPARE(d.Focus(), static_cast<QWidget*>(d.Grid()));
        d.Key(Qt::Key_Left);
        d.Key(Qt::Key_F2);
        QLineEdit* editor = d.Grid()->CellEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "q");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "q=80"}));
        QCOMPARE(d.Trace(), TLines({Rule(), "Del: Server[port =80] ", "WriteKey: Server[p =80]",
                                    Rule(), "Del: Server[p =80] ", "WriteKey: Server[q =80]"}));
    }

    // Every row is its own line: a repeated key's rows show their own values, and editing or
    // deleting a row, or a line without "=", acts on that row's line (the key's lookup would
    // reach another line); with the layout kept only that line changes, and undo gives the
    // file's bytes back.
    void everyRowIsItsOwnLine_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");  // empty: Shift+Del on the row
        QTest::addColumn<QString>("saved");
        const QString unit =
            "[Service]\nExecStartPre=/bin/a\nExecStartPre=/bin/b\n"
            "!includedir /etc/conf.d/\nExecStartPre=/bin/c\n";
        QTest::newRow("first of three")
            << 1 << 1 << "/bin/x" << QString(unit).replace("/bin/a", "/bin/x");
        QTest::newRow("second of three")
            << 1 << 2 << "/bin/x" << QString(unit).replace("/bin/b", "/bin/x");
        QTest::newRow("line without =")
            << 0 << 3 << "!include /etc/x.cnf"
            << QString(unit).replace("!includedir /etc/conf.d/", "!include /etc/x.cnf");
        QTest::newRow("delete the second")
            << 1 << 2 << QString() << QString(unit).remove("ExecStartPre=/bin/b\n");
        QTest::newRow("delete the line without =")
            << 0 << 3 << QString() << QString(unit).remove("!includedir /etc/conf.d/\n");
    }
    void everyRowIsItsOwnLine() {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        const std::string unit =
            "[Service]\nExecStartPre=/bin/a\nExecStartPre=/bin/b\n"
            "!includedir /etc/conf.d/\nExecStartPre=/bin/c\n";
        TPaneDriver d;
        const std::string path = d.OpenText("unit.service", unit);
        IniOptions->KeepLayout = true;
        QCOMPARE(d.Rows(), TLines({"ExecStartPre=/bin/a", "ExecStartPre=/bin/b",
                                   "!includedir /etc/conf.d/", "ExecStartPre=/bin/c"}));
        if (typed.isEmpty()) {
            d.ClickCell(col, row);
            d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        } else {
            d.EditCell(col, row, typed);
            d.Key(Qt::Key_Up);
        }
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), saved);
        d.Key(Qt::Key_Z, Qt::ControlModifier);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString::fromStdString(unit));
    }

    void anEqualsSignIsRefusedInAKey() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.EditCell(0, 1, "a=b");
        const auto errors = d.Fixture.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, QString("Key may not contain equals sign (\"=\")"));
        QCOMPARE(d.Grid()->CellEditor()->text(), QString("ab"));
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Lines("Server"), TLines({"port=80", "ab=alpha"}));
    }

    void insertAddsAnEmptyRowThatVanishesWhenLeftEmpty() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        const std::string before = d.Document().SaveToText();
        d.ClickCell(1, 1);
        d.Key(Qt::Key_Insert);
        QCOMPARE(d.Rows(), TLines({"=", "host=alpha", "port=80"}));
        QCOMPARE(d.Grid()->Row(), 1);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        QCOMPARE(d.Document().SaveToText(), before);
        QVERIFY(!Marked(d));
    }

    // Insert puts the cursor in the new row's Key cell; key, then value: the entry ends up as
    // k=1 at the end of the section.
    void aRowFilledAfterInsertIsWrittenAtTheEnd() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickCell(1, 1);
        d.Key(Qt::Key_Insert);
        d.Type("k");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Right);
        d.Type("1");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80", "k=1"}));
        QCOMPARE(d.Rows(), TLines({"k=1", "host=alpha", "port=80"}));
        QVERIFY(Marked(d));
    }

    void insertFromThePopupMenu() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.RightClickGrid(d.GridPoint(0, 2));
        d.ClickMenuItem(d.Menu("pmSectionValues"), "mniAddValue");
        QCOMPARE(d.Rows(), TLines({"host=alpha", "=", "port=80"}));
        QCOMPARE(d.Grid()->Row(), 2);
    }

    // Insert on a row whose key is empty does nothing, and the row keeps what it remembered.
    void insertOnARowWithAnEmptyKeyDoesNothing() {
        TPaneDriver d;
        d.OpenData("empty-key-line.ini");
        d.ClickCell(0, 2);
        d.Key(Qt::Key_Insert);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "=x"}));
        d.EditCell(0, 2, "z");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Lines("Keys"), TLines({"host=alpha", "z=x"}));
    }

    void downOnTheLastRowAddsARow() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickCell(0, 2);
        d.Key(Qt::Key_Down);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80", "="}));
        QCOMPARE(d.Grid()->Row(), 3);
        d.Type("new");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Up);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=80", "new="}));
    }

    void anEmptySectionShowsOneEditableRow() {
        TPaneDriver d;
        d.OpenData("empty-section-between.ini");
        d.ClickSection(1);
        QVERIFY(d.Rows().isEmpty());
        QCOMPARE(d.Grid()->RowCount(), 2);
        d.EditCell(0, 1, "k");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Right);
        d.Type("1");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Left);
        QCOMPARE(d.Lines("Empty"), TLines({"k=1"}));
        QCOMPARE(d.Trace(),
                 TLines({Rule(), "WriteKey: Empty[k =]", Rule(), "WriteKey: Empty[k =1]"}));
    }

    void shiftDelDeletesTheEntry() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickCell(0, 2);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha"}));
        QCOMPARE(d.Rows(), TLines({"host=alpha"}));
        QCOMPARE(d.Trace(), TLines({"DeleteKey:port ="}));
        QVERIFY(Marked(d));
        // The row now under the cursor is remembered: changing its value writes it in place.
        d.EditCell(1, 1, "beta");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Left);
        QCOMPARE(d.Lines("Server"), TLines({"host=beta"}));
    }

    void ctrlDelRemovesOnlyTheRow() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        const std::string before = d.Document().SaveToText();
        d.ClickCell(0, 1);
        d.Key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(d.Rows(), TLines({"port=80"}));
        QCOMPARE(d.Document().SaveToText(), before);
        QVERIFY(d.Trace().isEmpty());
        QVERIFY(!Marked(d));
        d.ClickSection(0);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
    }

    // A key changed and confirmed with Enter, then the row deleted: neither key stays.
    void shiftDelAfterAKeyChangeDeletesTheEntry() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.EditCell(0, 2, "p");
        d.Key(Qt::Key_Return);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha"}));
        QCOMPARE(d.Rows(), TLines({"host=alpha"}));
    }

    void clickingAnotherSectionWritesToTheSectionShown_data() {
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("cell editor open") << true;
        QTest::newRow("confirmed with Enter") << false;
    }
    void clickingAnotherSectionWritesToTheSectionShown() {
        QFETCH(bool, editorOpen);
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.EditCell(1, 2, "81");
        if (!editorOpen) d.Key(Qt::Key_Return);
        d.ClickSection(1);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha", "port=81"}));
        QCOMPARE(d.Lines("Client"), TLines({"server=alpha"}));
        QCOMPARE(d.Rows(), TLines({"server=alpha"}));
        QCOMPARE(d.Trace(), TLines({Rule(), "WriteKey: Server[port =81]"}));
    }

    void editsGoToTheSectionShownAfterAKeyboardMoveInTheList() {
        // Arrow keys move the list's selection without showing that section: the rows on screen
        // still belong to the first one, and so do their edits and deletions.
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.FocusList();
        d.Key(Qt::Key_Down);
        QCOMPARE(d.List()->ItemIndex(), 1);
        QCOMPARE(d.Rows(), TLines({"host=alpha", "port=80"}));
        d.EditCell(1, 2, "81");
        d.Key(Qt::Key_Up);
        d.Key(Qt::Key_Down);
        d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha"}));
        QCOMPARE(d.Lines("Client"), TLines({"server=alpha"}));
        QCOMPARE(d.Trace(), TLines({Rule(), "WriteKey: Server[port =81]", "DeleteKey:port ="}));
    }

    void thePopupEnablesRowItemsOnlyOnADataRow() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        VerifyPopup(d, TitlePoint(d, 0), false);
        VerifyPopup(d, TitlePoint(d, 1), false);
        VerifyPopup(d, BelowRows(d), false);
        VerifyPopup(d, d.GridPoint(1, 2), true);
        QCOMPARE(d.Grid()->Row(), 2);
    }

    void deleteAndEditFromThePopupMenu() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.RightClickGrid(d.GridPoint(0, 2));
        d.ClickMenuItem(d.Menu("pmSectionValues"), "mniDeleteValue");
        QCOMPARE(d.Lines("Server"), TLines({"host=alpha"}));
        QCOMPARE(d.Trace(), TLines({"DeleteKey:port ="}));
        d.RightClickGrid(d.GridPoint(1, 1));
        d.ClickMenuItem(d.Menu("pmSectionValues"), "mniEditValue");
        QVERIFY(d.Grid()->CellEditor());
        QCOMPARE(d.Grid()->CellEditor()->text(), QString("alpha"));
    }

    void f2EditsTheCurrentCell() {
        TPaneDriver d;
        d.OpenData("server-client.ini");
        d.ClickCell(0, 2);
        d.Key(Qt::Key_F2);
        QVERIFY(d.Grid()->CellEditor());
        QCOMPARE(d.Grid()->CellEditor()->text(), QString("port"));
    }

    // Ctrl+S and closing with a cell still being edited: the edit is in the file.
    void anOpenCellEditIsSaved() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        d.EditCell(1, 2, "81");
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(path), std::string("[Server]\r\nhost=alpha\r\nport=81\r\n\r\n"
                                              "[Client]\r\nserver=alpha\r\n\r\n"));
        QVERIFY(!Marked(d));
    }

    void anOpenCellEditIsOfferedForSavingOnClose() {
        TPaneDriver d;
        const std::string path = d.OpenData("server-client.ini");
        d.EditCell(1, 2, "81");
        d.Fixture.Dialogs.AnswerMessage(TMsgResult::Yes);
        QVERIFY(d.Window().close());
        const auto calls = d.Fixture.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].Text, QString("File has been modified, save changed?"));
        QCOMPARE(ReadBytes(path), std::string("[Server]\r\nhost=alpha\r\nport=81\r\n\r\n"
                                              "[Client]\r\nserver=alpha\r\n\r\n"));
    }
};

QTEST_MAIN(ValuesGridPaneTest)
#include "ValuesGridPaneTest.moc"

// The key/value grid driven with real keys and clicks: the exact order of its events.

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"

namespace {

using TEvents = std::vector<std::string>;

// Lets a test write its document as a brace list, one literal for each line, because SetStrings()
// is given a TStringList.
TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

}  // namespace

// Tests drive one real window with synthetic keys and clicks, then compare Log() with a literal
// string. The handlers connected in init() for both the grid and the list append to the same
// FEvents, so one comparison checks the order of events across the two widgets as well as their
// number and arguments. Most tests begin with Start(), which clears the events after its setup.
class ValueListEditorTest : public QObject {
    Q_OBJECT

    // A window with the grid on the right and a section list on the left, as in the editor.
    QWidget* FWindow = nullptr;
    TValueListEditor* FGrid = nullptr;
    TSectionListView* FList = nullptr;
    // Has no parent widget, so cleanup() deletes it itself. That happens after the window is gone,
    // so the grid never outlives the dialogs it was given.
    TScriptedDialogs* FDialogs = nullptr;
    TEvents FEvents;

    void Record(std::string event) { FEvents.push_back(std::move(event)); }
    // The events so far, joined with " | " (readable when a comparison fails).
    QString Log() const {
        QStringList parts;
        for (const std::string& event : FEvents)
            parts << QString::fromStdString(event);
        return parts.join(" | ");
    }

    // Keys typed into the focused widget (the grid or its open cell editor).
    void Type(const QString& text) {
        for (const QChar ch : text) {
            // The focus is looked up again for every character because typing moves it. With "81"
            // the "8" goes to the grid and opens the cell editor, and the "1" must then go to that
            // editor.
            QWidget* target = QApplication::focusWidget();
            QVERIFY(target);
            // toLatin1() gives 0 for a character outside Latin-1, so Type() is for plain text. The
            // code page test inserts its characters straight into the editor instead.
            QTest::keyClick(target, ch.toLatin1());
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key, modifiers);
    }
    // Grid rows count the title as row 0, while model rows begin at the first entry, hence row -
    // 1. CellCenter(1, 2) asks for model index (1, 1), the value of the second line. The point is
    // in viewport coordinates, which is why clicks are sent to the viewport.
    QPoint CellCenter(int col, int row) {
        return FGrid->visualRect(FGrid->model()->index(row - 1, col)).center();
    }
    void ClickCell(int col, int row) {
        QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
    }
    void ClickListItem(int index) {
        const QRect item = FList->visualRect(FList->model()->index(index, 0));
        QTest::mouseClick(FList->viewport(), Qt::LeftButton, {}, item.center());
    }
    // Rows host=alpha, port=80, cursor on (col, row), grid focused, no events so far.
    void Start(int col, int row) {
        FGrid->SetStrings(Lines({"host=alpha", "port=80"}));
        FGrid->SetSelection(col, row, col, row);
        FGrid->setFocus();
        QTRY_VERIFY(FGrid->hasFocus());
        // Clearing must stay last: anything raised while filling, selecting or focusing would
        // otherwise stand at the front of the expected log.
        FEvents.clear();
    }

private slots:
    // QtTest runs this before each test function and again for each data row, so no window, text
    // or event carries over from one case to the next.
    void init() {
        FWindow = new QWidget;
        auto* layout = new QHBoxLayout(FWindow);
        FList = new TSectionListView(FWindow);
        FList->SetColumn("Sections", 120);
        FList->SetItems({"Server", "Client"});
        // Selected before the list's signals are connected. The "list=0" in the expected validate
        // entries is this item.
        FList->SetItemIndex(0);
        FGrid = new TValueListEditor(FWindow);
        FDialogs = new TScriptedDialogs;
        FGrid->SetDialogs(FDialogs);
        // The full set of options is the default here. Tests of a missing option call
        // SetKeyOptions() again with a smaller set before Start().
        FGrid->SetKeyOptions(TValueListEditor::keyEdit | TValueListEditor::keyAdd |
                             TValueListEditor::keyDelete);
        layout->addWidget(FList);
        layout->addWidget(FGrid, 1);
        FWindow->resize(640, 400);
        FEvents.clear();
        // The flag must arrive as true and is left alone, so the cursor move goes ahead.
        // selectCellCanRefuse replaces this handler to answer false.
        QObject::connect(FGrid, &TValueListEditor::selectCell,
                         [this](int col, int row, bool& canSelect) {
                             QVERIFY(canSelect);
                             Record("select " + std::to_string(col) + " " + std::to_string(row));
                         });
        QObject::connect(
            FGrid, &TValueListEditor::validate,
            [this](int col, int row, const std::string& key, const std::string& value) {
                // The section list still shows the section the row belongs to.
                Record("validate " + std::to_string(col) + " " + std::to_string(row) + " " + key +
                       "=" + value + " list=" + std::to_string(FList->ItemIndex()));
            });
        QObject::connect(FGrid, &TValueListEditor::rowInserted,
                         [this](int row) { Record("inserted " + std::to_string(row)); });
        QObject::connect(FGrid, &TValueListEditor::rowDeleted,
                         [this](int row) { Record("deleted " + std::to_string(row)); });
        QObject::connect(FList, &TSectionListView::click,
                         [this] { Record("list click " + std::to_string(FList->ItemIndex())); });
        // Recorded beside the list's own click signal so that a validation landing between the
        // selection change and the click, or after both, would show in the log.
        connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, FList,
                [this] { Record("list selection " + std::to_string(FList->ItemIndex())); });
        FWindow->show();
        // Without an active window QApplication::focusWidget() can be null, and Type() and Key()
        // would have no target.
        QVERIFY(QTest::qWaitForWindowActive(FWindow));
    }

    void cleanup() {
        // Takes the layout, the list and the grid with it, as they are the window's children.
        delete FWindow;
        delete FDialogs;
        FWindow = nullptr;
    }

    // RowCount() includes the title row, so four lines give 5. A line is split at its first "=":
    // "path=a=b" has the key "path" and the value "a=b".
    void titleRowAndCells() {
        FGrid->SetStrings(Lines({"host=alpha", "port=80", "path=a=b", "bare"}));
        QCOMPARE(FGrid->RowCount(), 5);
        QCOMPARE(FGrid->Cells(0, 0), std::string("Key"));
        QCOMPARE(FGrid->Cells(1, 0), std::string("Value"));
        QCOMPARE(FGrid->model()->headerData(0, Qt::Horizontal).toString(), QString("Key"));
        QCOMPARE(FGrid->model()->headerData(1, Qt::Horizontal).toString(), QString("Value"));
        QCOMPARE(FGrid->Cells(0, 1), std::string("host"));
        QCOMPARE(FGrid->Cells(1, 2), std::string("80"));
        QCOMPARE(FGrid->Cells(1, 3), std::string("a=b"));
        // A line without "=" shows its text in the key column, in italics.
        QCOMPARE(FGrid->Keys(4), std::string("bare"));
        QCOMPARE(FGrid->Cells(1, 4), std::string(""));
        // The italics are driven by a custom model role. Model row 3 is grid row 4, the line
        // "bare"; model row 0 is "host=alpha", where the role must be false.
        QVERIFY(FGrid->model()->index(3, 0).data(Qt::UserRole + 1).toBool());
        QVERIFY(!FGrid->model()->index(0, 0).data(Qt::UserRole + 1).toBool());
        // Both calls go one past the end: with five rows and two columns the last valid cell is
        // (1, 4).
        QVERIFY_THROWS_EXCEPTION(EStringListError, FGrid->Cells(0, 5));
        QVERIFY_THROWS_EXCEPTION(EStringListError, FGrid->Cells(2, 1));
        QCOMPARE(Log(), QString());
    }

    // With no lines there is still a blank row under the title, so RowCount() is 2 while Strings()
    // is empty. Committing "k" turns that blank row into the line "k=", and the row count
    // therefore stays at 2.
    void emptyGridKeepsOneEditableRow() {
        FGrid->ClearStrings();
        QCOMPARE(FGrid->RowCount(), 2);
        QCOMPARE(FGrid->Strings().Count(), 0);
        QCOMPARE(FGrid->Cells(0, 1), std::string(""));
        FGrid->SetSelection(0, 1, 0, 1);
        FGrid->setFocus();
        Type("k");
        QVERIFY(FGrid->EditorMode());
        Key(Qt::Key_Return);
        QCOMPARE(Entries(FGrid->Strings()), (std::vector<std::string>{"k="}));
        QCOMPARE(FGrid->RowCount(), 2);
        // Deleting the only line brings the empty row back.
        FGrid->DeleteRow(1);
        QCOMPARE(FGrid->Strings().Count(), 0);
        QCOMPARE(FGrid->RowCount(), 2);
    }

    void validateComesBeforeSelect_data() {
        QTest::addColumn<int>("way");  // 0 Enter then Up, 1 Up from the open editor, 2 click
        QTest::newRow("committed with Enter, then Up") << 0;
        QTest::newRow("Up while the editor is open") << 1;
        QTest::newRow("click on another cell while the editor is open") << 2;
    }
    // All three ways of leaving the cell must give the same log: the old cell is validated with
    // its new text, then the new cell is announced. A handler can thus store the change before
    // anything reacts to the move.
    void validateComesBeforeSelect() {
        QFETCH(int, way);
        Start(1, 2);
        Type("81");
        QVERIFY(FGrid->EditorMode());
        // Enter closes the editor and stores the text in the grid, but raises no validate yet; the
        // change stays pending until the cell is left.
        if (way == 0) Key(Qt::Key_Return);
        if (way == 2) {
            ClickCell(1, 1);
        } else {
            // For way 1 the focus is in the cell editor, so this Up is delivered to the editor and
            // has to be passed on as a cursor move.
            Key(Qt::Key_Up);
        }
        QCOMPARE(Log(), QString("validate 1 2 port=81 list=0 | select 1 1"));
        QCOMPARE(Entries(FGrid->Strings()), (std::vector<std::string>{"host=alpha", "port=81"}));
        QCOMPARE(FGrid->Row(), 1);
        QVERIFY(!FGrid->EditorMode());
    }

    void columnChangeValidatesAndSelects() {
        Start(1, 1);
        Type("beta");
        // After typing "beta" the caret is at position 4, so this Left goes to 3 and the editor
        // stays open. Only at position 0, reached with Home below, does Left leave the cell.
        Key(Qt::Key_Left);  // moves the caret inside the text
        QVERIFY(FGrid->EditorMode());
        Key(Qt::Key_Home);
        Key(Qt::Key_Left);  // at the start of the text: leaves the cell
        QCOMPARE(Log(), QString("validate 1 1 host=beta list=0 | select 0 1"));
        QCOMPARE(FGrid->Col(), 0);
    }

    // Opening an editor is not a change in itself. It is opened here twice, once closed with Enter
    // and once left by a click, and the log holds just the three cursor moves: Down to (1, 2), the
    // click on (0, 1) and Tab to (1, 1).
    void noValidateWithoutChange() {
        Start(1, 1);
        Key(Qt::Key_F2);
        QVERIFY(FGrid->EditorMode());
        Key(Qt::Key_Return);
        Key(Qt::Key_Down);
        FGrid->SetEditorMode(true);
        ClickCell(0, 1);
        Key(Qt::Key_Tab);  // on to the Value cell
        QCOMPARE(Log(), QString("select 1 2 | select 0 1 | select 1 1"));
    }

    void validateOnFocusLoss_data() {
        QTest::addColumn<bool>("enterFirst");
        QTest::newRow("editor open") << false;
        QTest::newRow("committed with Enter") << true;
    }
    void validateOnFocusLoss() {
        QFETCH(bool, enterFirst);
        Start(1, 2);
        Type("81");
        // With Enter first there is no open editor left to lose the focus, so the grid has to
        // validate the pending change when it loses the focus itself.
        if (enterFirst) Key(Qt::Key_Return);
        ClickListItem(1);
        // The list's own mouse handling comes only after the grid validated.
        QCOMPARE(Log(), QString("validate 1 2 port=81 list=0 | list selection 1 | list click 1"));
        QVERIFY(FList->hasFocus());
        QVERIFY(!FGrid->EditorMode());
        // Coming back with the keyboard and leaving again raises nothing more.
        FEvents.clear();
        FGrid->setFocus();
        QTRY_VERIFY(FGrid->hasFocus());
        FList->setFocus();
        QTRY_VERIFY(FList->hasFocus());
        QCOMPARE(Log(), QString());
    }

    // Tab walks Key, Value, next row; from the last cell the focus leaves the grid, Shift+Tab
    // walks back.
    void tabWalksTheCellsThenLeaves() {
        Start(0, 1);
        Key(Qt::Key_Tab);
        Key(Qt::Key_Tab);
        QCOMPARE(Log(), QString("select 1 1 | select 0 2"));
        Key(Qt::Key_Backtab);
        QCOMPARE(FGrid->Col(), 1);
        QCOMPARE(FGrid->Row(), 1);
        FEvents.clear();
        ClickCell(1, 2);
        Type("81");
        Key(Qt::Key_Tab);
        // Tab from the last cell has no next cell, so the validation is not followed by a select.
        QCOMPARE(Log(), QString("select 1 2 | validate 1 2 port=81 list=0"));
        // The cell editor lives inside the grid, so checking hasFocus() alone would miss a focus
        // that had stayed in an editor.
        QVERIFY(!FGrid->hasFocus() && !FGrid->isAncestorOf(QApplication::focusWidget()));
    }

    // The second call finds nothing pending and stays silent, so one validate is logged. No select
    // follows because the cursor does not move.
    void commitPendingEditValidatesInPlace() {
        Start(1, 2);
        Type("81");
        FGrid->CommitPendingEdit();
        FGrid->CommitPendingEdit();
        QCOMPARE(Log(), QString("validate 1 2 port=81 list=0"));
        QCOMPARE(FGrid->Row(), 2);
    }

    void equalsSignRefusedInKeys() {
        Start(0, 2);
        // The "a" replaces "port", the "=" is dropped with an error dialog, and the "b" is still
        // accepted, which leaves "ab".
        Type("a=b");
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(1));
        QCOMPARE(FDialogs->Calls().front().Text,
                 QString("Key may not contain equals sign (\"=\")"));
        QCOMPARE(FGrid->CellEditor()->text(), QString("ab"));
        // A pasted key with "=" is refused whole.
        FGrid->CellEditor()->selectAll();
        // insert() would replace the selected text. The refusal must bring back "ab" rather than
        // leave the cell empty or keep "xy" without the sign.
        FGrid->CellEditor()->insert("x=y");
        QCOMPARE(FGrid->CellEditor()->text(), QString("ab"));
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(2));
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Cells(0, 2), std::string("ab"));
        // Values may hold "=".
        Key(Qt::Key_Right);
        Type("1=2");
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Strings().Strings(1), std::string("ab=1=2"));
        // InsertRow() applies the same rule to its key argument: it shows the third error, returns
        // -1 and leaves the two lines as they were.
        QCOMPARE(FGrid->InsertRow("k=x", "v", true), -1);
        QCOMPARE(FGrid->Strings().Count(), 2);
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(3));
    }

    // Such keys were taken before and the entry vanished at the next reading of the file (a
    // comment) or became a section header.
    void commentOrHeaderStartRefusedInKeys() {
        const QString message("A key cannot start with ';' or '['");
        Start(0, 2);
        // Opened by call because a typed character would replace "port"; the test needs the old
        // key in place with the caret in front of it.
        FGrid->SetEditorMode(true);
        FGrid->CellEditor()->home(false);
        Type(";");
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(1));
        QCOMPARE(FDialogs->Calls().front().Text, message);
        QCOMPARE(FGrid->CellEditor()->text(), QString("port"));
        // Blanks before the "[" do not hide it; inside a key ";" and "[" are text.
        Type(" [");
        // The blank was accepted and the "[" after it was not. The check therefore looks at the
        // first character that is not a blank.
        QCOMPARE(FGrid->CellEditor()->text(), QString(" port"));
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(2));
        FGrid->CellEditor()->end(false);
        Type(";[");
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Cells(0, 2), std::string(" port;["));
        // Values may start with either.
        Key(Qt::Key_Right);
        Type("[v]");
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Strings().Strings(1), std::string(" port;[=[v]"));
        QCOMPARE(FGrid->InsertRow("[k", "v]", true), -1);
        QCOMPARE(FGrid->InsertRow(";k", "v", true), -1);
        QCOMPARE(FGrid->Strings().Count(), 2);
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(4));
    }

    // Insert puts the new row at the cursor's place and pushes "host" down to row 2. The cursor
    // goes from the Value to the Key column without a select event. Four rows are the title, the
    // new one and the two old ones.
    void insertAddsRowOnlyOnNonEmptyKey() {
        Start(1, 1);
        Key(Qt::Key_Insert);
        QCOMPARE(Log(), QString("inserted 1"));
        QCOMPARE(FGrid->RowCount(), 4);
        QCOMPARE(FGrid->Row(), 1);
        // The new row is filled from its Key cell.
        QCOMPARE(FGrid->Col(), 0);
        QCOMPARE(FGrid->Cells(0, 1), std::string(""));
        QCOMPARE(FGrid->Cells(0, 2), std::string("host"));
        // The new row has an empty key: Insert and Down... Insert does nothing.
        Key(Qt::Key_Insert);
        QCOMPARE(FGrid->RowCount(), 4);
        // Leaving the empty row removes it.
        Key(Qt::Key_Down);
        // The event names row 2, the place of "host" before the empty row goes. Once it is
        // removed, "host" and the cursor are on row 1, so a handler must not keep the reported
        // number as the final row.
        QCOMPARE(Log(), QString("inserted 1 | select 0 2"));
        QCOMPARE(FGrid->RowCount(), 3);
        QCOMPARE(FGrid->Row(), 1);
        QCOMPARE(FGrid->Cells(0, FGrid->Row()), std::string("host"));
        QCOMPARE(Entries(FGrid->Strings()), (std::vector<std::string>{"host=alpha", "port=80"}));
    }

    // KeyDown() returns true when the key had an effect: the first Insert adds row 2, while the
    // second meets that row's empty key and returns false.
    void addCommandLearnsWhetherARowWasAdded() {
        // The window's "Add" sends Insert to the grid and resets its remembered row only when a
        // row came.
        Start(1, 2);
        QVERIFY(FGrid->KeyDown(Qt::Key_Insert));
        QVERIFY(!FGrid->KeyDown(Qt::Key_Insert));  // the new row's key is empty
        QCOMPARE(FGrid->RowCount(), 4);
        QVERIFY(!FGrid->KeyDown(Qt::Key_Delete, Qt::ShiftModifier));  // left to the window
        QCOMPARE(Log(), QString("inserted 2"));
    }

    void insertValidatesThePendingChangeFirst() {
        Start(1, 1);
        Type("beta");
        Key(Qt::Key_Insert);
        // The row number in validate is still the old one. Were the row inserted first, "host"
        // would already be row 2 and the event would point at the wrong line.
        QCOMPARE(Log(), QString("validate 1 1 host=beta list=0 | inserted 1"));
    }

    void downOnLastRowAppendsOnlyOnNonEmptyKey() {
        Start(1, 2);
        Key(Qt::Key_Down);
        QCOMPARE(Log(), QString("inserted 3"));
        QCOMPARE(FGrid->Row(), 3);
        Key(Qt::Key_Down);
        QCOMPARE(FGrid->RowCount(), 4);
        // Filling the new row: value first, then the key.
        Type("1");
        Key(Qt::Key_Return);
        Key(Qt::Key_Left);
        Type("k");
        Key(Qt::Key_Up);
        // The value is validated while the key is still empty, giving "=1". Moving from Value to
        // Key is a cell change within row 3, so the half-filled row stays, and the second validate
        // then carries the complete "k=1".
        QCOMPARE(Log(), QString("inserted 3 | validate 1 3 =1 list=0 | select 0 3 | validate 0 3 "
                                "k=1 list=0 | select 0 2"));
        QCOMPARE(Entries(FGrid->Strings()),
                 (std::vector<std::string>{"host=alpha", "port=80", "k=1"}));
    }

    // Without keyAdd, Down on the last row and Insert both leave the title and two lines as they
    // are, and no event is raised.
    void noRowAddedWithoutKeyAdd() {
        FGrid->SetKeyOptions(TValueListEditor::keyEdit);
        Start(1, 2);
        Key(Qt::Key_Down);
        Key(Qt::Key_Insert);
        QCOMPARE(FGrid->RowCount(), 3);
        QCOMPARE(Log(), QString());
    }

    // An empty row that came with the text is treated like one made by Insert. The click is
    // reported as row 3, then the "=" line goes and "b" becomes row 2.
    void emptyRowFromTheLinesVanishesWhenLeft() {
        FGrid->SetStrings(Lines({"a=1", "=", "b=2"}));
        FGrid->SetSelection(1, 2, 1, 2);
        FGrid->setFocus();
        FEvents.clear();
        ClickCell(1, 3);
        QCOMPARE(Log(), QString("select 1 3"));
        QCOMPARE(Entries(FGrid->Strings()), (std::vector<std::string>{"a=1", "b=2"}));
        QCOMPARE(FGrid->Row(), 2);
        QCOMPARE(FGrid->Cells(0, 2), std::string("b"));
    }

    void ctrlDelRemovesRowWithoutEvents() {
        Start(1, 1);
        Type("changed");
        Key(Qt::Key_Return);
        Key(Qt::Key_Delete, Qt::ControlModifier);
        // Enter had left "changed" pending, yet deleting the row drops it: there is no validate
        // for the lost text and no select for "port=80", which moves up under the cursor.
        QCOMPARE(Log(), QString("deleted 1"));
        QCOMPARE(Entries(FGrid->Strings()), (std::vector<std::string>{"port=80"}));
        QCOMPARE(FGrid->Row(), 1);
        // The dropped change is not validated later either.
        Key(Qt::Key_Tab);
        QCOMPARE(Log(), QString("deleted 1"));
    }

    void ctrlDelNeedsKeyDelete() {
        FGrid->SetKeyOptions(TValueListEditor::keyEdit | TValueListEditor::keyAdd);
        Start(1, 1);
        Key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(FGrid->Strings().Count(), 2);
    }

    // Escape throws the typed text away and leaves nothing pending, so the following Up logs a
    // select with no validate before it.
    void escRevertsTheCell() {
        Start(1, 2);
        Type("zzz");
        Key(Qt::Key_Escape);
        QVERIFY(!FGrid->EditorMode());
        QCOMPARE(FGrid->Cells(1, 2), std::string("80"));
        Key(Qt::Key_Up);
        QCOMPARE(Log(), QString("select 1 1"));
    }

    // Escape goes back to the text the editor was opened with, here "81" and not the original
    // "80". The change confirmed earlier remains pending and is validated on leaving.
    void escKeepsAnEarlierCommittedChange() {
        Start(1, 2);
        Type("81");
        Key(Qt::Key_Return);
        Key(Qt::Key_F2);
        Type("9");
        Key(Qt::Key_Escape);
        QCOMPARE(FGrid->Cells(1, 2), std::string("81"));
        Key(Qt::Key_Up);
        QCOMPARE(Log(), QString("validate 1 2 port=81 list=0 | select 1 1"));
    }

    // Neither typing nor F2 may open the editor in the Key column when keyEdit is missing.
    void keyEditOffKeepsKeysReadOnly() {
        FGrid->SetKeyOptions(TValueListEditor::keyAdd);
        Start(0, 1);
        Type("x");
        Key(Qt::Key_F2);
        QVERIFY(!FGrid->EditorMode());
        QCOMPARE(FGrid->Cells(0, 1), std::string("host"));
    }

    void windowShortcutsReachTheirActions() {
        // Ins, F2 and Shift+Del as the window's popup-menu shortcuts on the grid.
        int deletes = 0;
        // The actions are stack objects with the grid as parent. They are destroyed when this
        // function ends, before cleanup() deletes the grid, so the grid does not delete them too.
        QAction add("Add...", FGrid), edit("Edit...", FGrid), del("Delete", FGrid);
        add.setShortcut(Qt::Key_Insert);
        edit.setShortcut(Qt::Key_F2);
        del.setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        for (QAction* action : {&add, &edit, &del}) {
            // This context also covers the grid's children, so a shortcut still works while the
            // focus is in the cell editor.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FGrid->addAction(action);
        }
        connect(&add, &QAction::triggered, FGrid, [this] { FGrid->KeyDown(Qt::Key_Insert); });
        connect(&edit, &QAction::triggered, FGrid, [this] { FGrid->SetEditorMode(true); });
        connect(&del, &QAction::triggered, FGrid, [&deletes] { ++deletes; });
        Start(1, 1);
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        // The shortcut fires its action once and the grid itself removes nothing; both lines are
        // still there.
        QCOMPARE(deletes, 1);
        QCOMPARE(FGrid->Strings().Count(), 2);
        Key(Qt::Key_Insert);
        QCOMPARE(Log(), QString("inserted 1"));
        Key(Qt::Key_Up);  // back to nothing: the row stays the first one
        Key(Qt::Key_Down);
        Key(Qt::Key_F2);
        QVERIFY(FGrid->EditorMode());
    }

    // SetSelection() is silent and puts the cursor on its first corner, (0, 1), with the selection
    // reaching to (1, 2). SetRow() acts like a user's move: it raises select, keeps the column and
    // shrinks the selection to one cell.
    void setRowRaisesEventsSetSelectionDoesNot() {
        Start(1, 1);
        FGrid->SetSelection(0, 1, 1, 2);
        QCOMPARE(Log(), QString());
        QCOMPARE(FGrid->Row(), 1);
        QCOMPARE(FGrid->Col(), 0);
        QCOMPARE(FGrid->Selection(), (TGridRect{0, 1, 1, 2}));
        QVERIFY(FGrid->selectionModel()->isSelected(FGrid->model()->index(1, 1)));
        FGrid->SetRow(2);
        QCOMPARE(Log(), QString("select 0 2"));
        QCOMPARE(FGrid->Selection(), (TGridRect{0, 2, 0, 2}));
        // Rows 1 and 2 are the valid ones here. Row 3 is past the end, and row 0 in the next check
        // is the title, which cannot be selected.
        QVERIFY_THROWS_EXCEPTION(EStringListError, FGrid->SetRow(3));
        QVERIFY_THROWS_EXCEPTION(EStringListError, FGrid->SetSelection(0, 0, 0, 0));
    }

    void selectCellCanRefuse() {
        Start(1, 1);
        // Null receiver and method remove every handler of this signal. The one from init() would
        // otherwise record the same event a second time.
        QObject::disconnect(FGrid, &TValueListEditor::selectCell, nullptr, nullptr);
        QObject::connect(FGrid, &TValueListEditor::selectCell,
                         [this](int col, int row, bool& canSelect) {
                             Record("select " + std::to_string(col) + " " + std::to_string(row));
                             canSelect = false;
                         });
        Key(Qt::Key_Down);
        QCOMPARE(Log(), QString("select 1 2"));
        QCOMPARE(FGrid->Row(), 1);
    }

    void mouseToCellAndMouseUp() {
        Start(1, 1);
        // Starting from -2 shows that the call really wrote its results, since -1 is a valid
        // answer meaning no cell.
        int col = -2, row = -2;
        const QPoint title = FGrid->horizontalHeader()->geometry().center();
        FGrid->MouseToCell(QPoint(10, title.y()), col, row);
        QCOMPARE(col, 0);
        QCOMPARE(row, 0);
        // The viewport begins below the title row, so a cell's position in it must be mapped
        // before MouseToCell(), which works in grid coordinates.
        const QPoint cell = FGrid->viewport()->mapTo(FGrid, CellCenter(1, 2));
        FGrid->MouseToCell(cell, col, row);
        QCOMPARE(col, 1);
        QCOMPARE(row, 2);
        FGrid->MouseToCell(QPoint(10, FGrid->height() - 5), col, row);
        QCOMPARE(col, -1);
        QCOMPARE(row, -1);
        // A right click raises mouseUp in grid coordinates and does not move the cursor.
        std::vector<int> ups;
        QObject::disconnect(FGrid, &TValueListEditor::mouseUp, nullptr, nullptr);
        QObject::connect(FGrid, &TValueListEditor::mouseUp,
                         [&ups](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                             ups.insert(ups.end(), {static_cast<int>(button), x, y});
                         });
        QTest::mouseClick(FGrid->viewport(), Qt::RightButton, {}, CellCenter(1, 2));
        QCOMPARE(ups, (std::vector<int>{static_cast<int>(Qt::RightButton), cell.x(), cell.y()}));
        QCOMPARE(FGrid->Row(), 1);
        QCOMPARE(Log(), QString());
        ups.clear();
        QTest::mouseClick(FGrid->horizontalHeader()->viewport(), Qt::RightButton, {},
                          QPoint(10, 5));
        // One event gives three numbers: button, x and y. Feeding x and y back to MouseToCell()
        // and getting row 0 shows that clicks on the titles are also reported in grid coordinates.
        QCOMPARE(ups.size(), std::size_t(3));
        FGrid->MouseToCell(QPoint(ups[1], ups[2]), col, row);
        QCOMPARE(row, 0);
    }

    // A typed character replaces the old value, so the editor holds "x" and not "alphax", while a
    // double click opens the editor with the present text.
    void typingAndDoubleClickOpenTheEditor() {
        Start(1, 1);
        Type("x");
        QVERIFY(FGrid->EditorMode());
        QCOMPARE(FGrid->CellEditor()->text(), QString("x"));
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Cells(1, 1), std::string("x"));
        QTest::mouseDClick(FGrid->viewport(), Qt::LeftButton, {}, CellCenter(1, 2));
        QVERIFY(FGrid->EditorMode());
        QCOMPARE(FGrid->CellEditor()->text(), QString("80"));
    }

    void singleByteDocumentTexts() {
        // Set before the lines are loaded so that their bytes are read one per character: \xe9
        // shows as é and \x80 as €.
        FGrid->SetTextMode(TTextMode::SingleByte);
        FGrid->SetStrings(Lines({"caf\xe9=\x80"}));
        QCOMPARE(FGrid->model()->index(0, 0).data().toString(), QString::fromUtf8("café"));
        QCOMPARE(FGrid->model()->index(0, 1).data().toString(), QString::fromUtf8("€"));
        FGrid->SetSelection(1, 1, 1, 1);
        FGrid->setFocus();
        Key(Qt::Key_F2);
        FGrid->CellEditor()->insert(QString::fromUtf8("Ω"));  // not in the code page
        QCOMPARE(FDialogs->CallsOf(TDialogKind::ShowError).size(), std::size_t(1));
        // Emptied first so that the text stored below is exactly the two inserted characters. They
        // come back as the bytes \xe9 and \x80, not as UTF-8.
        FGrid->CellEditor()->setText(QString());
        FGrid->CellEditor()->insert(QString::fromUtf8("é€"));
        Key(Qt::Key_Return);
        QCOMPARE(FGrid->Strings().Strings(0), std::string("caf\xe9=\xe9\x80"));
    }

    void millionRowsFillAtOnce() {
        TStringList lines;
        lines.Reserve(1000000);
        for (int i = 0; i < 1000000; ++i) {
            lines.Add("k" + std::to_string(i) + "=v" + std::to_string(i));
        }
        FGrid->SetStrings(std::move(lines));
        QCOMPARE(FGrid->RowCount(), 1000001);
        QCOMPARE(FGrid->Cells(0, 1), std::string("k0"));
        QCOMPARE(FGrid->Cells(1, 1000000), std::string("v999999"));
        FGrid->SetSelection(1, 1, 1, 1);
        FGrid->setFocus();
        Key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(FGrid->Row(), 1000000);
        // Moving the cursor is not enough: the last row must also be scrolled into view, with the
        // scroll bar at its end.
        const QRect last = FGrid->visualRect(FGrid->model()->index(999999, 1));
        QVERIFY(FGrid->viewport()->rect().intersects(last));
        QCOMPARE(FGrid->verticalScrollBar()->value(), FGrid->verticalScrollBar()->maximum());
    }
};

QTEST_MAIN(ValueListEditorTest)
#include "ValueListEditorTest.moc"

// The window with the keyboard only: Switch Editor from the Edit menu's shortcut, the context
// menus of the section list and the grid from the Menu key and Shift+F10, and the focus on the
// changed cell after Undo and Redo.

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "EditorFixture.h"
#include "WindowDriver.h"

namespace {

// Grid rows count from 1, so port is row 2 of Server. Sections count from 0, so ClickSection(1)
// picks Client.
const std::string kDoc = "[Server]\nhost=alpha\nport=80\n[Client]\nk=v\n";

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void switchEditorHasAShortcut() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start({f.Write("a.ini", kDoc)});
        const TWindowDriver ui(w);
        ui.FocusSections();
        ui.Key(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(ui.Memo().isVisible());
        // The raw text holds the section's entries without its header and without a line break at
        // the end.
        QCOMPARE(ui.Memo().toPlainText(), QString("host=alpha\nport=80"));
        ui.Key(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(ui.Grid().isVisible());
        QVERIFY(!ui.Memo().isVisible());
    }

    void contextMenusOpenFromTheKeyboard_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("menuKey");
        QTest::newRow("sections, Menu key") << false << true;
        QTest::newRow("sections, Shift+F10") << false << false;
        QTest::newRow("grid, Menu key") << true << true;
        QTest::newRow("grid, Shift+F10") << true << false;
    }
    void contextMenusOpenFromTheKeyboard() {
        QFETCH(bool, grid);
        QFETCH(bool, menuKey);
        TEditorFixture f;
        TfrmDazIrever& w = f.Start({f.Write("a.ini", kDoc)});
        const TWindowDriver ui(w);
        if (grid) {
            // Puts the cursor on row 2 rather than the first entry, so that the row check below
            // means something.
            ui.ClickCell(1, 2);
        } else {
            ui.FocusSections();
        }
        auto* menu = w.findChild<QMenu*>(grid ? "pmSectionValues" : "pmSections");
        QVERIFY(!menu->isVisible());
        if (menuKey) {
            // What the Menu key gives a widget.
            QWidget* target = QApplication::focusWidget();
            // The event goes straight to the widget that has the focus, so the focus must be set
            // before this. The position is that widget's top left corner, as no mouse is involved.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                                    target->mapToGlobal(QPoint()));
            QApplication::sendEvent(target, &event);
        } else {
            ui.Key(Qt::Key_F10, Qt::ShiftModifier);
        }
        // Waits for the menu, since it may open only once the event loop runs.
        QTRY_VERIFY(menu->isVisible());
        // The grid's menu acts on the cursor's row.
        if (grid) QCOMPARE(ui.Grid().Row(), 2);
        // Closes the popup so that it does not stay open into the next data row.
        menu->close();
    }

    void afterUndoAndRedoTheChangedCellHasTheFocus() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start({f.Write("a.ini", kDoc)});
        const TWindowDriver ui(w);
        ui.EditCell(1, 2, "8080");
        ui.ClickSection(1);
        // The list has the focus and Client is shown, so Undo has to bring back both the Server
        // section and the grid. The cast gives QCOMPARE two pointers of the same type.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&ui.Sections()));
        ui.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Document().GetString("Server", "port", ""), std::string("80"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&ui.Grid()));
        QCOMPARE(ui.Grid().Row(), 2);
        // Takes the focus off the grid again; otherwise the check after Redo would pass on what
        // Undo left behind.
        ui.FocusSections();
        ui.Key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.Document().GetString("Server", "port", ""), std::string("8080"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&ui.Grid()));
        QCOMPARE(ui.Grid().Row(), 2);
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"

#pragma once
// Drives the main window's panes as a user does (clicks, keys, popup menus, the Find dialog) and
// reads back what the document, the list, the grid and the memo hold. Shared by the pane and
// search tests.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"
#include "support/TestFiles.h"

// Lists of texts are compared as QStringList, so that failures print them.
using TLines = QStringList;

// A window opened on a copy of a data file (tests/data/<name>), in the fixture's folder.
class TPaneDriver {
public:
    TEditorFixture Fixture;

    // Starts the window on a copy of tests/data/<dataName>; returns the copy's path.
    std::string OpenData(const std::string& dataName) {
        return OpenText(dataName, ReadBytes(std::string(DAZ_TEST_DATA) + "/" + dataName));
    }
    // Starts the window on a file named name holding bytes.
    std::string OpenText(const std::string& name, const std::string& bytes) {
        const std::string path = Fixture.Write(name, bytes);
        Fixture.Start({path});
        Fixture.Trace.Reset();
        return path;
    }

    TfrmDazIrever& Window() const { return *Fixture.Window; }
    const TMemIniFile& Document() const { return Fixture.Window->Document(); }
    TSectionListView* List() const { return Fixture.Find<TSectionListView>("lvSections"); }
    TValueListEditor* Grid() const { return Fixture.Find<TValueListEditor>("vlValues"); }
    QPlainTextEdit* Memo() const { return Fixture.Find<QPlainTextEdit>("mmo1"); }
    QMenu* Menu(const char* name) const { return Fixture.Find<QMenu>(name); }
    QAction* Action(const char* name) const { return Fixture.Find<QAction>(name); }
    QString Title() const { return Fixture.Window->windowTitle(); }
    QString Status() const { return Fixture.Window->StatusText(0); }
    TLines Trace() const {
        TLines result;
        for (const std::string& text : Fixture.Trace.Messages())
            result << QString::fromStdString(text);
        return result;
    }

    // ---- What the document holds ----
    TLines Lines(const std::string& section) const {
        TStringList lines;
        Document().GetSectionLines(section, lines);
        return ToLines(lines);
    }
    TLines SectionNames() const {
        TStringList names;
        Document().GetSectionNames(names);
        return ToLines(names);
    }
    static TLines ToLines(const TStringList& list) {
        TLines result;
        for (int i = 0; i < list.Count(); ++i)
            result << QString::fromStdString(list.Strings(i));
        return result;
    }
    TLines Sections() const { return ToLines(Fixture.Window->Sections()); }
    TLines Captions() const {
        TLines result;
        for (int i = 0; i < List()->Count(); ++i)
            result << List()->Caption(i);
        return result;
    }
    // The grid's lines, "key=value".
    TLines Rows() const { return ToLines(Grid()->Strings()); }
    QString MemoText() const { return Memo()->toPlainText(); }

    // ---- The section list ----
    QPoint ItemCenter(int index) const {
        return List()->visualRect(List()->model()->index(index, 0)).center();
    }
    void ClickSection(int index) {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, ItemCenter(index));
    }
    void DoubleClickList(const QPoint& at) {
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }
    QPoint BelowItems() const {
        const int count = List()->Count();
        if (count == 0) return QPoint(20, 20);
        const QRect last = List()->visualRect(List()->model()->index(count - 1, 0));
        return QPoint(last.center().x(), last.bottom() + 30);
    }
    // A right click as the window system gives it: press, release, then the context menu event.
    void RightClickList(const QPoint& at) {
        QTest::mouseClick(List()->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &menuEvent);
    }
    // Focuses the list without a click (as Tab would).
    void FocusList() {
        List()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // ---- The grid ----
    QPoint CellCenter(int col, int row) const {
        return Grid()->visualRect(Grid()->model()->index(row - 1, col)).center();
    }
    void ClickCell(int col, int row) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
    }
    // Opens the cell editor of (col, row) by a double click, selects its text and types text.
    void EditCell(int col, int row, const QString& text) {
        ClickCell(col, row);
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCenter(col, row));
        QLineEdit* editor = Grid()->CellEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // A right click on the grid at a point in grid coordinates.
    void RightClickGrid(const QPoint& at) {
        QWidget* target = Grid()->viewport();
        QPoint local = Grid()->viewport()->mapFrom(Grid(), at);
        if (!Grid()->viewport()->rect().contains(local)) {
            target = Grid()->childAt(at);
            if (!target) target = Grid();
            local = target->mapFrom(Grid(), at);
        }
        QTest::mouseClick(target, Qt::RightButton, {}, local);
    }
    QPoint GridPoint(int col, int row) const {
        return Grid()->viewport()->mapTo(Grid(), CellCenter(col, row));
    }

    // ---- Keys ----
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ReactivateWindow();
        QWidget* focus = Focus();
        QVERIFY2(focus, "no focus widget");
        QTest::keyClick(focus, key, modifiers);
    }
    void Type(const QString& text) {
        ReactivateWindow();
        QWidget* focus = Focus();
        QVERIFY2(focus, "no focus widget");
        QTest::keyClicks(focus, text);
    }

    // ---- Popup menus ----
    // Clicks the item of an open popup menu.
    void ClickMenuItem(QMenu* menu, const char* item) {
        QVERIFY2(menu->isVisible(), "the popup menu is not shown");
        QAction* action = menu->findChild<QAction*>(item);
        QVERIFY2(action, item);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
        ReactivateWindow();
    }
    // The offscreen platform leaves no window active once a popup closed; a window system gives
    // the activation back to the main window.
    void ReactivateWindow() {
        if (QApplication::activeWindow() == Fixture.Window.get()) return;
        QApplication::setActiveWindow(Fixture.Window.get());
        QApplication::processEvents();
    }
    void CloseMenu(QMenu* menu) {
        if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
        ReactivateWindow();
    }

    // ---- Switch Editor ----
    void SwitchEditor() {
        auto* button = Fixture.Find<QToolButton>("btnSwitchEditor");
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // ---- The Find dialog ----
    struct TFindInput {
        QString Text;
        bool Section = true;
        bool Key = true;
        bool Value = true;
        bool CaseSensitive = false;
        bool WholeWord = false;
        QString Replace;
        bool Regex = false;
        bool ReplaceAll = false;
    };
    // Queues the next showing of the Find/Replace dialog: the controls are set as input says,
    // by clicks and typing, and Ok is clicked.
    void AnswerFind(const TFindInput& input) {
        Fixture.Dialogs.AnswerModal([input](QDialog& dialog) {
            const auto check = [&dialog](const char* name, bool on) {
                auto* box = dialog.findChild<QCheckBox*>(name);
                if (box->isChecked() != on) ClickCheckBox(box);
            };
            check("chkSection", input.Section);
            check("chkKey", input.Key);
            check("chkValue", input.Value);
            check("chkCaseSensitive", input.CaseSensitive);
            check("chkWholeWord", input.WholeWord);
            check("chkRegex", input.Regex);
            check("chkReplaceAll", input.ReplaceAll);
            auto* find = dialog.findChild<QLineEdit*>("edtFind");
            find->selectAll();
            QTest::keyClick(find, Qt::Key_Delete);
            QTest::keyClicks(find, input.Text);
            auto* replace = dialog.findChild<QLineEdit*>("edtReplace");
            if (replace->isVisible() && !input.Replace.isEmpty()) {
                replace->selectAll();
                QTest::keyClicks(replace, input.Replace);
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
    }
    // A click on a check box's indicator (its left end).
    static void ClickCheckBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    }
    // Find command (Ctrl+F) with the dialog answered as input says.
    void Find(const TFindInput& input) {
        AnswerFind(input);
        QTest::keyClick(KeyTarget(), Qt::Key_F, Qt::ControlModifier);
    }
    void Find(const QString& text) {
        TFindInput input;
        input.Text = text;
        Find(input);
    }
    // Replace command (Ctrl+R) with the dialog answered as input says.
    void Replace(const TFindInput& input) {
        AnswerFind(input);
        ReactivateWindow();
        QTest::keyClick(KeyTarget(), Qt::Key_R, Qt::ControlModifier);
    }
    // Find Next (F3).
    void FindNext() {
        ReactivateWindow();
        QTest::keyClick(KeyTarget(), Qt::Key_F3);
    }
    // Where a shortcut key goes: the focused control, else the window.
    QWidget* KeyTarget() const { return Focus() ? Focus() : Fixture.Window.get(); }

    // The rows of the grid that are selected, as "first..last" of both columns.
    TGridRect Selection() const { return Grid()->Selection(); }
    int SelectedSection() const { return List()->ItemIndex(); }
};

// Data files, with their full path.
inline std::string DataFile(const std::string& name) {
    return std::string(DAZ_TEST_DATA) + "/" + name;
}

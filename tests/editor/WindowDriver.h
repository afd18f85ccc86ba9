#pragma once
// Drives the main window as a user does: keys go to the focused control, clicks land on list
// items, grid cells and toolbar buttons, text is typed into the in-place editors. Controls and
// commands are found by their object names; a missing one ends the test run with its name.

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <string>
#include <vector>

#include "editor/DazIreverForm.h"
#include "editor/SectionListView.h"
#include "editor/ValueListEditor.h"

class TWindowDriver {
public:
    explicit TWindowDriver(TfrmDazIrever& window) : FWindow(window) {}

    template <typename T>
    T& Get(const char* name) const {
        T* found = FWindow.findChild<T*>(QLatin1String(name));
        if (!found) qFatal("the main window has no %s", name);
        return *found;
    }
    QAction& Action(const char* name) const { return Get<QAction>(name); }
    QToolButton& Button(const char* name) const { return Get<QToolButton>(name); }
    TSectionListView& Sections() const { return Get<TSectionListView>("lvSections"); }
    TValueListEditor& Grid() const { return Get<TValueListEditor>("vlValues"); }
    QPlainTextEdit& Memo() const { return Get<QPlainTextEdit>("mmo1"); }
    QMenu& Menu(const char* name) const { return Get<QMenu>(name); }

    QString Title() const { return FWindow.windowTitle(); }
    QString Status() const { return FWindow.StatusText(0); }

    // The section names the list shows, in order.
    QStringList SectionCaptions() const {
        QStringList captions;
        for (int i = 0; i < Sections().Count(); ++i)
            captions << Sections().Caption(i);
        return captions;
    }
    // The grid's lines ("key=value"), in order.
    std::vector<std::string> GridLines() const {
        std::vector<std::string> lines;
        const TStringList& strings = Grid().Strings();
        for (int i = 0; i < strings.Count(); ++i)
            lines.push_back(strings.Strings(i));
        return lines;
    }

    // The main window becomes the active one again, as the desktop makes it when a dialog shown
    // over it closes (the offscreen platform does not).
    void Activate() const {
        if (QApplication::activeWindow() == &FWindow) return;
        FWindow.activateWindow();
        QApplication::setActiveWindow(&FWindow);
    }
    // A key pressed and released at the focused control (the window when nothing has focus).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        Activate();
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &FWindow, key, modifiers);
    }
    // Text typed at the focused control.
    void Type(const QString& text) const {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : &FWindow, text);
    }

    void Click(QWidget& widget) const { QTest::mouseClick(&widget, Qt::LeftButton); }
    void ClickSection(int index) const {
        TSectionListView& list = Sections();
        const QPoint at = list.visualRect(list.model()->index(index, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }
    // A click on the cell (col, row) of the grid; row 1 is the first data row.
    void ClickCell(int col, int row) const {
        TValueListEditor& grid = Grid();
        const QPoint at = grid.visualRect(grid.model()->index(row - 1, col)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    }
    // Clicks the cell, opens its editor with F2, replaces its text by typing and confirms with
    // Enter. The change reaches the document when the cell or the grid is left.
    void EditCell(int col, int row, const QString& text) const {
        ClickCell(col, row);
        Key(Qt::Key_F2);
        QLineEdit* editor = Grid().CellEditor();
        if (!editor) qFatal("F2 opened no cell editor at %d,%d", col, row);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Moves the keyboard focus to the section list, as Shift+Tab from the grid would.
    void FocusSections() const { Sections().setFocus(Qt::BacktabFocusReason); }
    // Types name into the section caption editor that is open and confirms it with Enter.
    void TypeCaption(const QString& name) const {
        QLineEdit* editor = Sections().CaptionEditor();
        if (!editor) qFatal("no section caption editor is open");
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // Files dropped on widget (the window when null), as the desktop delivers them.
    void Drop(const std::vector<std::string>& paths, QWidget* widget = nullptr) const {
        QWidget* target = widget ? widget : &FWindow;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    // The captions of the History submenu's items, as the user reads them.
    QStringList HistoryCaptions() const {
        QStringList captions;
        for (const QAction* item : Menu("History1").actions()) {
            QString shown = item->text();
            shown.replace("&&", "\x01").remove('&').replace('\x01', '&');
            captions << shown;
        }
        return captions;
    }
    QAction* HistoryItem(int index) const {
        const QList<QAction*> items = Menu("History1").actions();
        return index < items.size() ? items[index] : nullptr;
    }

private:
    TfrmDazIrever& FWindow;
};

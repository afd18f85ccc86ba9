/*
 * Turns a QTableView into a plain report table that starts no edits of its own, and makes
 * Shift+F10 arrive as an ordinary context menu event.
 */
#include "editor/ReportView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

void SetUpReportView(QTableView& view) {
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(false);
    view.setShowGrid(true);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);
    view.setDragEnabled(false);
    view.setAutoScroll(false);

    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Qt's default minimum depends on the style; a floor of 1 lets a small row height set later
    // take effect as given.
    rows->setMinimumSectionSize(1);
    QHeaderView* columns = view.horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool OpenContextMenuByKey(QTableView& view, QKeyEvent& event) {
    // The keypad bit is masked off first, so Shift has to be the sole modifier: Ctrl+Shift+F10
    // returns false.
    if (event.key() != Qt::Key_F10 ||
        (event.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier) {
        return false;
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), view.mapToGlobal(QPoint()));
    QCoreApplication::sendEvent(&view, &menu);
    event.accept();
    return true;
}

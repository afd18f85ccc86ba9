#pragma once
// The look and behaviour that the section list and the values grid share: a table in report
// style with grid lines, fixed row heights, no row titles, titles that are not buttons, and no
// editing, dragging or word wrap of Qt's own.

class QKeyEvent;
class QTableView;

// Sets view up as a report table; the caller adds its model, delegate and selection rules.
void SetUpReportView(QTableView& view);

// Shift+F10 opens view's context menu as the Menu key does: true (and the event taken) when
// event is that key.
bool OpenContextMenuByKey(QTableView& view, QKeyEvent& event);

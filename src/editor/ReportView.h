#pragma once
// The look and behaviour that the section list and the values grid share: a table in report
// style with grid lines, fixed row heights, no row titles, titles that are not buttons, and no
// editing, dragging or word wrap of Qt's own.

class QTableView;

// Sets view up as a report table; the caller adds its model, delegate and selection rules.
void SetUpReportView(QTableView& view);

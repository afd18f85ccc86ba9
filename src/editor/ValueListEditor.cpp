/*
 * Shows key and value lines as a two-column grid with one cursor cell and edits them in place.
 * FCol, FRow and FSelection hold the position, with rows counted from 1 and 0 for the titles,
 * while FModel counts from 0; SyncCursor carries the position over to the view. Typed text is
 * checked in EditorTextEdited, reaches the model in FinishEdit and is announced by ValidatePending
 * when the cursor or the focus leaves. Arrow keys and clicks go through MoveTo, which may be
 * refused by a selectCell handler; program calls such as SetStrings or DeleteRow drop the open
 * edit and emit nothing.
 */
#include "editor/ValueListEditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "base/Errors.h"
#include "editor/InplaceEditDelegate.h"
#include "editor/ReportView.h"
#include "editor/ValueListModel.h"
#include "ini/WordRules.h"
#include "platform/qt/Dialogs.h"

const QString TValueListEditor::EqualsInKeyMessage =
    QStringLiteral("Key may not contain equals sign (\"=\")");
const QString TValueListEditor::CommentOrHeaderKeyMessage =
    QStringLiteral("A key cannot start with ';' or '['");
const QString TValueListEditor::HashKeyMessage =
    QStringLiteral("A key cannot start with '#' while lines starting with # are comments");

namespace {

const QString kLineBreakMessage = QStringLiteral("An entry cannot hold a line break");
const QString kEncodingMessage =
    QStringLiteral("This file's character set (Windows-1252) cannot store the character typed");

constexpr int kKeyColumnWidth = 150;

}  // namespace

TValueListEditor::TValueListEditor(QWidget* parent)
    : QTableView(parent),
      FModel(new TValueListModel(this)),
      FDelegate(new TInplaceEditDelegate(false, this)) {
    setModel(FModel);
    setItemDelegate(FDelegate);
    SetUpReportView(*this);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);

    QHeaderView* columns = horizontalHeader();
    columns->setStretchLastSection(true);
    columns->resizeSection(0, kKeyColumnWidth);
    columns->viewport()->installEventFilter(this);
    // Connected after the first resizeSection, so the starting width does not count as a resize.
    // FFittingKeyColumn marks the widths set by SetKeyColumnWidth; other changes of column 0 set
    // FKeyColumnResized.
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column == 0 && !FFittingKeyColumn) FKeyColumnResized = true;
    });
    UpdateRowHeight();

    connect(FDelegate, &TInplaceEditDelegate::editorCreated, this,
            [this](QLineEdit* editor, const QModelIndex&) {
                // This runs inside the edit() call of SetEditorMode, which reads FEditor straight
                // afterwards.
                FEditor = editor;
                // A thin frame in the selection colour shows which cell is being edited.
                editor->setStyleSheet(
                    QStringLiteral("QLineEdit { border: 1px solid %1; padding: 0px; }")
                        .arg(palette().color(QPalette::Highlight).name()));
                // textEdited reports the user's changes but not setText, so putting a refused text
                // back does not start the check again.
                connect(editor, &QLineEdit::textEdited, this, &TValueListEditor::EditorTextEdited);
            });
    connect(FDelegate, &TInplaceEditDelegate::editorKey, this,
            [this](QLineEdit* editor, QKeyEvent* event, bool& handled) {
                handled = editor == FEditor && EditorKey(event);
            });
    connect(FDelegate, &TInplaceEditDelegate::editorFocusOut, this,
            [this](QLineEdit* editor, QFocusEvent* event) {
                if (editor == FEditor) EditorFocusOut(event);
            });
    SyncCursor();
}

void TValueListEditor::SetKeyColumnWidth(int width) {
    FFittingKeyColumn = true;
    horizontalHeader()->resizeSection(0, width);
    FFittingKeyColumn = false;
}

int TValueListEditor::KeyColumnWidth() const {
    return horizontalHeader()->sectionSize(0);
}

// Only the first 500 lines are measured, which bounds the time on a long file. With a widest text
// of 180 pixels and an average character of 7, wanted is 180 + 14 + 8 = 202; a viewport 600 wide
// allows 300, so the column gets 202, while one 360 wide caps it at 180.
void TValueListEditor::FitKeyColumn() {
    constexpr int kRowsLooked = 500;
    const int lines = FModel->LineCount();
    const QFontMetrics metrics(font());
    int widest = 0;
    // The Key column's texts as shown (a line without "=" shows all of it there).
    for (int line = 0; line < lines && line < kRowsLooked; ++line) {
        widest = std::max(widest, metrics.horizontalAdvance(FModel->Decode(FModel->Text(line, 0))));
    }
    const int wanted = widest + 2 * metrics.averageCharWidth() + 8;
    const int limit = std::max(viewport()->width() / 2, 40);
    if (wanted > KeyColumnWidth()) SetKeyColumnWidth(std::min(wanted, limit));
}

void TValueListEditor::SetHashComments(bool on) {
    FHashComments = on;
    FModel->SetHashComments(on);
}

TValueListEditor::~TValueListEditor() {
    // No events while the widget and its editor go away.
    QObject::disconnect(FDelegate, nullptr, this, nullptr);
    horizontalHeader()->viewport()->removeEventFilter(this);
}

void TValueListEditor::SetTextMode(TTextMode mode) {
    FModel->SetTextMode(mode);
}

TTextMode TValueListEditor::TextMode() const {
    return FModel->TextMode();
}

void TValueListEditor::SetKeyOptions(TKeyOptions options) {
    FKeyOptions = options;
    FModel->SetKeysEditable(options.testFlag(keyEdit));
}

const TStringList& TValueListEditor::Strings() const {
    return FModel->Lines();
}

int TValueListEditor::RowCount() const {
    // The title row counts as row 0, so the valid data rows are 1 to RowCount() - 1.
    return FModel->rowCount() + 1;
}

// Row 0 is refused too: callers use this for data rows, and row - 1 would otherwise become -1 in
// the model.
void TValueListEditor::CheckRow(int row) const {
    if (row < 1 || row >= RowCount()) throw EStringListError(row);
}

// Returns the text as the model stores it, not decoded for display; row 0 gives the column titles.
std::string TValueListEditor::Cells(int col, int row) const {
    if (col < 0 || col > 1) throw EStringListError(col);
    if (row == 0) return col == 0 ? "Key" : "Value";
    CheckRow(row);
    return std::string(FModel->Text(row - 1, col));
}

bool TValueListEditor::CellEditable(int col) const {
    return col == 1 || FKeyOptions.testFlag(keyEdit);
}

// ---- Lines changed by the program (no events) ----

void TValueListEditor::ClearStrings() {
    DropEdit();
    FModel->SetLines(TStringList());
    FRow = 1;
    FSelection = {FCol, 1, FCol, 1};
    SyncCursor();
}

void TValueListEditor::SetStrings(TStringList lines) {
    DropEdit();
    FModel->SetLines(std::move(lines));
    ClampCursor();
}

// Returns the new row's number counted from 1, or -1 after telling the user why the key is
// refused. Without append the line goes in at the cursor: with FRow 3 and five lines it gets index
// 2, and the result is 3. The cursor's number stays, so it then stands on the new row. Only an
// append to existing lines leaves an open edit alone, because no row under the editor moves.
int TValueListEditor::InsertRow(const std::string& key, const std::string& value, bool append) {
    const QString refusal = KeyRefusal(key, FHashComments);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return -1;
    }
    if (!append || FModel->LineCount() == 0) DropEdit();
    const int line = append ? FModel->LineCount() : std::min(FRow - 1, FModel->LineCount());
    FModel->InsertLine(line, key, value);
    // An append leaves the rows before it alone; an insert pushes the cursor's row down.
    if (!append) SyncCursor();
    return line + 1;
}

void TValueListEditor::DeleteRow(int row) {
    CheckRow(row);
    if (FModel->LineCount() == 0) return;
    DropEdit();
    FModel->RemoveLine(row - 1);
    // Keeps the cursor on the same line: with the cursor on row 5, deleting row 3 moves it to row
    // 4. If its own row goes, the number stays and the next line moves up under it, or ClampCursor
    // takes it to the last row.
    if (row < FRow) --FRow;
    ClampCursor();
}

// Brings cursor and selection back into range after lines were replaced or removed. A selection
// that no longer starts at the cursor shrinks to the cursor's cell. Needs at least one data row,
// as std::clamp requires its low bound not to exceed the high one.
void TValueListEditor::ClampCursor() {
    const int last = RowCount() - 1;
    FRow = std::clamp(FRow, 1, last);
    FSelection = {std::clamp(FSelection.Left, 0, 1), std::clamp(FSelection.Top, 1, last),
                  std::clamp(FSelection.Right, 0, 1), std::clamp(FSelection.Bottom, 1, last)};
    if (FSelection.Top != FRow || FSelection.Left != FCol) FSelection = {FCol, FRow, FCol, FRow};
    SyncCursor();
}

// ---- Cursor and selection ----

void TValueListEditor::SyncCursor() {
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = FModel->index(FRow - 1, FCol);
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(FModel->index(FSelection.Top - 1, FSelection.Left),
                                     FModel->index(FSelection.Bottom - 1, FSelection.Right)),
                      QItemSelectionModel::ClearAndSelect);
    scrollTo(current);
}

// Moves without finishing an edit, validating or asking selectCell; callers must have dealt with
// those first.
void TValueListEditor::SetCursor(int col, int row) {
    FCol = col;
    FRow = row;
    FSelection = {col, row, col, row};
    SyncCursor();
}

void TValueListEditor::SetSelection(int left, int top, int right, int bottom) {
    // The arguments are checked before anything changes, so a throw leaves the edit, cursor and
    // selection as they were.
    if (left < 0 || right > 1 || left > right) throw EStringListError(left < 0 ? left : right);
    CheckRow(top);
    CheckRow(bottom);
    if (top > bottom) throw EStringListError(bottom);
    DropEdit();
    FCol = left;
    FRow = top;
    FSelection = {left, top, right, bottom};
    SyncCursor();
}

void TValueListEditor::SetCursorCol(int col) {
    FCol = std::clamp(col, 0, 1);
    SyncCursor();
}

void TValueListEditor::SetRow(int row) {
    CheckRow(row);
    MoveTo(FCol, row);
}

// Emits validate for the cursor's row if an edit was written since the last time. It has to run
// before FRow or FCol changes, or it would report the wrong cell. The flag is cleared first, so a
// handler that leads back here does not get the same edit twice.
void TValueListEditor::ValidatePending() {
    if (!FModified) return;
    FModified = false;
    emit validate(FCol, FRow, Cells(0, FRow), Cells(1, FRow));
}

// Finishes the edit, validates, asks selectCell and only then moves. Returns false if the target
// is the current cell after clamping or if the handler refuses; the edit is written in both cases.
// Rows out of range are clamped, which the page keys rely on.
bool TValueListEditor::MoveTo(int col, int row) {
    FinishEdit(true);
    col = std::clamp(col, 0, 1);
    row = std::clamp(row, 1, RowCount() - 1);
    if (col == FCol && row == FRow) return false;
    ValidatePending();
    // The handler may have changed the lines.
    row = std::min(row, RowCount() - 1);
    bool canSelect = true;
    emit selectCell(col, row, canSelect);
    if (!canSelect) return false;
    row = std::min(row, RowCount() - 1);
    // Read after both signals, since a handler may have moved the cursor. The row is checked
    // against LineCount because a row can be shown without a line behind it.
    const int left = FRow;
    if (row != left && left - 1 < FModel->LineCount() && FModel->Text(left - 1, 0).empty() &&
        FModel->Text(left - 1, 1).empty()) {
        // An empty row vanishes when the cursor leaves it.
        FModel->RemoveLine(left - 1);
        // Removing a line shifts the rows below it up: going from empty row 3 to row 5 ends on row
        // 4, the same line as was aimed at.
        if (row > left) --row;
    }
    SetCursor(col, std::clamp(row, 1, RowCount() - 1));
    return true;
}

// ---- Keys ----

bool TValueListEditor::IsGridKey(int key, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return !(mods & Qt::AltModifier);
        case Qt::Key_Insert:
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return mods == Qt::NoModifier;
        case Qt::Key_Delete:
            return mods == Qt::ControlModifier;
        default:
            return false;
    }
}

// Returns whether the key had an effect, not whether it belongs to the grid; keyPressEvent accepts
// grid keys either way.
bool TValueListEditor::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (!IsGridKey(key, modifiers)) return false;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const int last = RowCount() - 1;
    // One row less than fits, so a row of the old page remains in view: 200 pixels at 20 a row
    // gives 10 - 1 = 9. The inner max prevents a division by zero, the outer one makes a page at
    // least one row.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    switch (key) {
        case Qt::Key_Up:
            return MoveTo(FCol, FRow - 1);
        case Qt::Key_Down:
            return FRow < last ? MoveTo(FCol, FRow + 1) : DownKey();
        case Qt::Key_Left:
            return MoveTo(FCol - 1, FRow);
        case Qt::Key_Right:
            return MoveTo(FCol + 1, FRow);
        case Qt::Key_PageUp:
            return MoveTo(FCol, FRow - page);
        case Qt::Key_PageDown:
            return MoveTo(FCol, FRow + page);
        case Qt::Key_Home:
            return ctrl ? MoveTo(FCol, 1) : MoveTo(0, FRow);
        case Qt::Key_End:
            return ctrl ? MoveTo(FCol, last) : MoveTo(1, FRow);
        case Qt::Key_Insert:
            return InsertKey();
        case Qt::Key_Delete:
            return CtrlDeleteKey();
        default:  // F2, Enter
            SetEditorMode(true);
            return EditorMode();
    }
}

bool TValueListEditor::InsertKey() {
    if (!FKeyOptions.testFlag(keyAdd)) return false;
    // The edit is written first, so that a key just typed counts in the test below.
    FinishEdit(true);
    if (FModel->Text(FRow - 1, 0).empty()) return false;
    ValidatePending();
    // The handler may have changed the row.
    if (FModel->Text(FRow - 1, 0).empty()) return false;
    // The line goes in above the cursor's row and takes over its number, which is why FRow is
    // unchanged in the next call.
    FModel->InsertLine(FRow - 1, {}, {});
    // The new row is filled from its key.
    SetCursor(0, FRow);
    emit rowInserted(FRow);
    return true;
}

// Down on the last row appends an empty row and keeps the column. A row without a key adds
// nothing, so repeated presses do not pile up empty rows.
bool TValueListEditor::DownKey() {
    FinishEdit(true);
    if (!FKeyOptions.testFlag(keyAdd) || FModel->Text(FRow - 1, 0).empty()) return false;
    ValidatePending();
    // The validate handler may have added or removed lines, so being on the last row is tested
    // again.
    if (FRow != RowCount() - 1 || FModel->Text(FRow - 1, 0).empty()) return false;
    FModel->InsertLine(FModel->LineCount(), {}, {});
    SetCursor(FCol, RowCount() - 1);
    emit rowInserted(FRow);
    return true;
}

bool TValueListEditor::CtrlDeleteKey() {
    if (!FKeyOptions.testFlag(keyDelete) || FModel->LineCount() == 0) return false;
    DropEdit();
    // The signal carries the number the row had; by then the line is gone and ClampCursor may have
    // changed FRow.
    const int row = FRow;
    FModel->RemoveLine(row - 1);
    ClampCursor();
    emit rowDeleted(row);
    return true;
}

void TValueListEditor::keyPressEvent(QKeyEvent* event) {
    if (OpenContextMenuByKey(*this, *event)) return;
    if (IsGridKey(event->key(), event->modifiers())) {
        // The result is ignored: a key that cannot move, such as Up on the first row, is still
        // used up here.
        KeyDown(event->key(), event->modifiers());
        event->accept();
        return;
    }
    // Typing a character opens the cell editor with that character replacing the text.
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text.at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing && CellEditable(FCol)) {
        SetEditorMode(true);
        if (FEditor) {
            QCoreApplication::sendEvent(FEditor, event);
            event->accept();
            return;
        }
    }
    // Everything else (Shift+Del, shortcuts of the window) is left to others.
    event->ignore();
}

// ---- Cell editor ----

void TValueListEditor::SetEditorMode(bool on) {
    if (!on) {
        FinishEdit(true);
        return;
    }
    if (FEditor || !CellEditable(FCol)) return;
    const QModelIndex cell = FModel->index(FRow - 1, FCol);
    scrollTo(cell);
    FEditChanged = false;
    edit(cell, QAbstractItemView::AllEditTriggers, nullptr);
    // The starting text is the first one to fall back on if typing is refused. FEditor is still
    // null if no editor was opened.
    if (FEditor) FEditAccepted = FEditor->text();
}

// Writes and announces an edit while the cursor stays where it is; FinishEdit alone would leave
// validate for later.
void TValueListEditor::CommitPendingEdit() {
    FinishEdit(true);
    ValidatePending();
}

// FEditor is cleared before closing, so delegate signals sent meanwhile no longer match it, and
// FClosingEditor makes EditorFocusOut return at once. Either way the closing does not lead back
// into FinishEdit. NoHint keeps Qt from opening a neighbouring cell.
void TValueListEditor::CloseEditorWidget() {
    QLineEdit* editor = FEditor.data();
    FEditor = nullptr;
    if (!editor) return;
    FClosingEditor = true;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    FClosingEditor = false;
}

// Does nothing without an open editor, so callers need not ask first. The text is written to the
// cell at FRow and FCol, so this has to come before the cursor moves. An edit without an accepted
// change writes nothing and leaves FModified alone.
void TValueListEditor::FinishEdit(bool commit) {
    if (!FEditor) return;
    // Taken before closing, as the editor cannot be relied on afterwards.
    const QString text = FEditor->text();
    const bool changed = FEditChanged;
    CloseEditorWidget();
    FEditChanged = false;
    if (!commit || !changed) return;
    FModel->SetText(FRow - 1, FCol, FModel->Encode(text));
    FModified = true;
}

// Discards the typed text and also a pending validate. Used where the lines or the position are
// about to change, so that neither lands on a different row.
void TValueListEditor::DropEdit() {
    CloseEditorWidget();
    FEditChanged = false;
    FModified = false;
}

// Checks the whole text after each change by the user. The key rules apply in column 0 only, line
// breaks and the character set in both, and the first reason found is the one shown.
void TValueListEditor::EditorTextEdited(const QString& text) {
    QString refusal = FCol == 0 ? KeyRefusal(FModel->Encode(text), FHashComments) : QString();
    if (refusal.isEmpty() &&
        (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))) {
        refusal = kLineBreakMessage;
    }
    if (refusal.isEmpty() && !CanEncode(text, FModel->TextMode())) refusal = kEncodingMessage;
    if (refusal.isEmpty()) {
        FEditAccepted = text;
        FEditChanged = true;
        return;
    }
    // The editor does not take the text: it goes back to its last accepted text.
    if (FEditor) {
        // Sets the caret back by what was added: "ab" turned into "a=b" has the caret at 2 and one
        // character more, so it returns to 1. A change that shortened the text leaves the caret
        // where it is, within the old length.
        const int added = static_cast<int>(text.size() - FEditAccepted.size());
        const int cursor = std::clamp(FEditor->cursorPosition() - std::max(0, added), 0,
                                      static_cast<int>(FEditAccepted.size()));
        FEditor->setText(FEditAccepted);
        FEditor->setCursorPosition(cursor);
    }
    // Shown after the old text is back, so whatever the dialog sets off finds an accepted text in
    // the editor.
    Refuse(refusal);
}

void TValueListEditor::Refuse(const QString& message) {
    if (FDialogs) FDialogs->ShowError(message, QGuiApplication::applicationDisplayName());
}

// Returns true for a key dealt with here; false leaves it to the editor. Each handled key closes
// the editor, and the arrows, page keys and Insert then act on the grid through KeyDown.
bool TValueListEditor::EditorKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FinishEdit(true);
            return true;
        case Qt::Key_Escape:
            // Drops only the open text; an earlier edit of the cell still waiting for validate
            // keeps its FModified.
            FinishEdit(false);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // At the edge of the text the caret leaves the cell.
            const bool atEdge = event->key() == Qt::Key_Left
                                    ? FEditor->cursorPosition() == 0
                                    : FEditor->cursorPosition() == FEditor->text().size();
            // With a selection, an arrow first collapses it inside the editor, so the cell is not
            // left yet.
            if (!plain || FEditor->hasSelectedText() || !atEdge) return false;
            FinishEdit(true);
            KeyDown(event->key(), modifiers);
            return true;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Insert:
            if (!plain) return false;
            FinishEdit(true);
            KeyDown(event->key(), modifiers);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab goes on to the next cell (from the last one, out of the grid).
            FinishEdit(true);
            // focusNextPrevChild walks the cells only while the grid itself has the focus, which
            // closing the editor need not have given back.
            if (!hasFocus()) setFocus(Qt::TabFocusReason);
            focusNextPrevChild(event->key() == Qt::Key_Tab &&
                               !modifiers.testFlag(Qt::ShiftModifier));
            return true;
        default:
            return false;
    }
}

// The cell editor is a descendant of the grid, so focus passing between the two does not count as
// leaving.
bool TValueListEditor::FocusStaysInGrid() const {
    QWidget* now = QApplication::focusWidget();
    return now && (now == this || isAncestorOf(now));
}

void TValueListEditor::EditorFocusOut(QFocusEvent* event) {
    if (FClosingEditor) return;
    // The editor's own context menu, or another window, keeps the edit open.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    // The text is written now, but validate waits as long as the focus stays in the grid; MoveTo
    // then emits it when the cursor leaves the cell.
    FinishEdit(true);
    if (!FocusStaysInGrid()) ValidatePending();
}

void TValueListEditor::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    if (!FocusStaysInGrid()) ValidatePending();
}

// ---- Mouse ----

void TValueListEditor::MouseToCell(const QPoint& point, int& col, int& row) const {
    col = -1;
    row = -1;
    const QHeaderView* titles = horizontalHeader();
    if (titles->isVisible() && titles->geometry().contains(point)) {
        const int section = titles->logicalIndexAt(point.x() - titles->x());
        if (section >= 0) {
            col = section;
            row = 0;
        }
        return;
    }
    if (!viewport()->geometry().contains(point)) return;
    const QModelIndex cell = indexAt(point - viewport()->pos());
    if (!cell.isValid()) return;
    col = cell.column();
    row = cell.row() + 1;
}

void TValueListEditor::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Other buttons do not move the cursor. The base class is not called, so its own selecting and
    // editing by mouse do not run beside MoveTo.
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (cell.isValid()) MoveTo(cell.column(), cell.row() + 1);
}

void TValueListEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (!cell.isValid()) return;
    MoveTo(cell.column(), cell.row() + 1);
    // The selectCell handler may have refused the move, so the editor opens only if the cursor did
    // reach the clicked cell.
    if (cell.row() + 1 == FRow && cell.column() == FCol) SetEditorMode(true);
}

void TValueListEditor::mouseMoveEvent(QMouseEvent* event) {
    // No drag selection: the cursor is one cell.
    event->accept();
}

void TValueListEditor::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    emit mouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

void TValueListEditor::contextMenuEvent(QContextMenuEvent* event) {
    // The grid's popup menu is opened by the window's mouse-up handler; from the keyboard (the
    // Menu key, Shift+F10) as a right click on the cursor's cell would.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) return;
    const QRect cell = visualRect(FModel->index(FRow - 1, FCol));
    const QPoint at = viewport()->mapTo(this, cell.isValid() ? cell.center() : QPoint(0, 0));
    emit mouseUp(Qt::RightButton, event->modifiers(), at.x(), at.y());
}

// Tab and Shift+Tab walk the cells, Key, Value, next row; from the last cell (or the first,
// backwards) the focus leaves the grid.
bool TValueListEditor::focusNextPrevChild(bool next) {
    // With an editor open, without the focus or with no data row, Qt's normal focus order applies.
    if (EditorMode() || !hasFocus() || RowCount() <= 1) return QTableView::focusNextPrevChild(next);
    const int last = RowCount() - 1;
    // With three rows, Tab on the Value of row 2 goes to the Key of row 3; on the Value of row 3
    // the test fails and the focus moves on.
    if (next && (FCol == 0 || FRow < last)) {
        return FCol == 0 ? MoveTo(1, FRow) : MoveTo(0, FRow + 1);
    }
    if (!next && (FCol == 1 || FRow > 1)) {
        return FCol == 1 ? MoveTo(0, FRow) : MoveTo(1, FRow - 1);
    }
    return QTableView::focusNextPrevChild(next);
}

bool TValueListEditor::eventFilter(QObject* object, QEvent* event) {
    QWidget* titles = horizontalHeader()->viewport();
    if (object == titles && event->type() == QEvent::MouseButtonRelease) {
        // The title row is part of the grid for mouseUp.
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = titles->mapTo(this, mouse->position().toPoint());
        // The release is reported but not consumed, so the header still handles it.
        emit mouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    return QTableView::eventFilter(object, event);
}

void TValueListEditor::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateRowHeight();
}

void TValueListEditor::UpdateRowHeight() {
    // The 6 pixels are room around the text: a font 16 high gives rows of 22. changeEvent calls
    // this again when the font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// An empty result means the key is accepted. The key is expected as stored bytes, so
// EditorTextEdited encodes the typed text first.
QString TValueListEditor::KeyRefusal(std::string_view key, bool hashComments) {
    // The key rules of the file format; blanks around a key are left to the reading's trim (a
    // refusal as typed would stop every key with a blank in it half-way).
    switch (CheckStoredWord(TWordRole::Key, key, hashComments)) {
        case TWordRefusal::EqualsInKey:
            return EqualsInKeyMessage;
        case TWordRefusal::KeyComment:
        case TWordRefusal::KeyBracket:
            return CommentOrHeaderKeyMessage;
        case TWordRefusal::KeyHashComment:
            return HashKeyMessage;
        case TWordRefusal::LineBreak:
            return kLineBreakMessage;
        // Whatever else CheckStoredWord reports is not treated as a refusal here.
        default:
            return QString();
    }
}

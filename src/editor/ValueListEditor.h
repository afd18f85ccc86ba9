#pragma once
// TValueListEditor: the key/value grid. Row 0 is the title row ("Key", "Value"), rows 1.. show
// the grid's lines ("key=value" bytes, Strings()); with no lines one empty, editable row stays.
// The cursor is one cell. Events come in a fixed order:
//   - leaving a cell (key, mouse, SetRow): validate for the cell left (only when its text was
//     changed in the cell editor), then selectCell for the cell entered (which may refuse),
//     then an empty row that is left (key and value empty) vanishes without an event;
//   - losing the focus to another control: validate (when changed) before that control sees
//     the mouse press that moved the focus;
//   - Insert / Down on the last row (keyAdd, current key not empty): validate (when changed),
//     the empty row is added, the cursor moves to it without selectCell, then rowInserted;
//   - Ctrl+Del (keyDelete): the row goes without validate or selectCell, then rowDeleted.
// Program calls that move the cursor or change the lines (SetSelection, SetStrings, ClearStrings,
// InsertRow, DeleteRow) raise none of these events; they drop an open cell editor and a change
// not yet validated (an append to existing lines keeps them), so the window calls
// CommitPendingEdit before them when it must keep it.
// Typed text that a cell cannot take is refused as it is typed: the editor keeps its previous
// text and the message shows through IDialogs ("Key may not contain equals sign ("=")" for a
// key, "A key cannot start with ';' or '['" for one that would read back as a comment or a
// header; also a line break, or a character the document's code page cannot store).

#include <QFlags>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>
#include <string>
#include <string_view>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class IDialogs;
class QMenu;
class TInplaceEditDelegate;
class TValueListModel;

// A rectangle of grid cells, inclusive on all sides.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

class TValueListEditor final : public QTableView {
    Q_OBJECT
public:
    enum TKeyOption {
        keyEdit = 0x1,    // keys can be edited
        keyAdd = 0x2,     // Insert and Down on the last row add rows
        keyDelete = 0x4,  // Ctrl+Del removes the current row
    };
    Q_DECLARE_FLAGS(TKeyOptions, TKeyOption)

    // The text of the refusal of a key that contains "=".
    static const QString EqualsInKeyMessage;
    // The text of the refusal of a key that starts with ";" (it would read back as a comment) or
    // "[" (as a section header): such entries vanished at the next reading.
    static const QString CommentOrHeaderKeyMessage;
    // The text of the refusal of a key that starts with "#" while "#" starts comments.
    static const QString HashKeyMessage;
    // The refusal message for key bytes (the file format's key rules); empty when it is taken.
    // hashComments: lines starting with "#" are comments in the file shown.
    static QString KeyRefusal(std::string_view key, bool hashComments = false);
    // Whether the file shown reads lines starting with "#" as comments (keys are refused so).
    void SetHashComments(bool on);

    explicit TValueListEditor(QWidget* parent = nullptr);
    ~TValueListEditor() override;

    // Where refusals are shown (the caption is the application's display name); not owned. Without
    // one, typed text is still refused, silently.
    void SetDialogs(IDialogs* dialogs) { FDialogs = dialogs; }
    // How the lines' bytes are shown and typed text is stored (the document's text mode).
    void SetTextMode(TTextMode mode);
    TTextMode TextMode() const;
    void SetKeyOptions(TKeyOptions options);
    TKeyOptions KeyOptions() const { return FKeyOptions; }

    // The lines, one per data row, "key=value".
    const TStringList& Strings() const;
    // Removes every line (one empty row stays); the cursor goes to row 1.
    void ClearStrings();
    // Replaces every line at once (one model reset); the cursor stays where it was, within the
    // new rows. Lines are shown by the name/value rule (a line without "=" has an empty key and
    // an empty value).
    void SetStrings(TStringList lines);
    // Adds the line key=value: at the end (append), else at the cursor's row, pushing it down.
    // Returns the new row. A key the grid refuses as typed (containing "=", starting with ";" or
    // "[") is refused the same way (the message shows) and -1 is returned.
    int InsertRow(const std::string& key, const std::string& value, bool append);
    // Removes row (1..RowCount()-1); with no lines it does nothing. EStringListError outside.
    void DeleteRow(int row);
    // Rows including the title row: at least 2.
    int RowCount() const;
    // Bytes of the cell at col (0 key, 1 value) and row (0 the titles); EStringListError outside.
    std::string Cells(int col, int row) const;
    // The key of row (1..RowCount()-1); EStringListError outside.
    std::string Keys(int row) const { return Cells(0, row); }

    // The cursor's row (>= 1) and column (0 or 1).
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    // Moves the cursor to row in the current column as a user's move does (validation, selection
    // event, empty row vanishing). EStringListError outside 1..RowCount()-1.
    void SetRow(int row);
    // The selected cells.
    TGridRect Selection() const { return FSelection; }
    // Selects the cells without any event; the cursor becomes (left, top). EStringListError when
    // the rectangle is not within the data cells.
    void SetSelection(int left, int top, int right, int bottom);
    // Puts the cursor on column col (0 or 1) of its row without any event; the selection stays.
    void SetCursorCol(int col);

    // Whether the cell editor is open.
    bool EditorMode() const { return !FEditor.isNull(); }
    // true opens the cell editor on the current cell (when it is editable); false closes it,
    // keeping its text in the cell.
    void SetEditorMode(bool on);
    // The cell editor while it is open, else nullptr.
    QLineEdit* CellEditor() const { return FEditor.data(); }
    // Closes an open cell editor keeping its text and raises validate now when the current
    // cell was changed (as losing the focus does). For saving without leaving the cell.
    void CommitPendingEdit();

    // The cell under point (grid coordinates): row 0 for the title row; -1 and -1 outside cells.
    void MouseToCell(const QPoint& point, int& col, int& row) const;

    // The popup menu of the grid; the grid never opens it itself. Not owned.
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    QMenu* PopupMenu() const { return FPopupMenu; }

    // Widens the Key column to the widest key of the first rows (the ones a user sees first;
    // measuring a million keys would stall), up to half the grid; it never narrows it.
    void FitKeyColumn();
    // Sets the Key column's width as the program does (not a user's resize).
    void SetKeyColumnWidth(int width);
    int KeyColumnWidth() const;
    // Whether the user resized the Key column since the grid was made.
    bool KeyColumnResized() const { return FKeyColumnResized; }

    // The grid's own handling of a key, as if pressed on the grid (the window's "Add" command
    // sends Qt::Key_Insert here). Returns whether it acted: the cursor moved, a row was added
    // (Insert, Down on the last row) or removed (Ctrl+Del), the cell editor opened (F2, Enter).
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

signals:
    // Before the cursor moves to (col, row); canSelect false keeps it where it is (connect
    // directly).
    void selectCell(int col, int row, bool& canSelect);
    // The cell (col, row) that was changed in the cell editor is left, or the grid lost the
    // focus; keyName and keyValue are that row's texts now.
    void validate(int col, int row, const std::string& keyName, const std::string& keyValue);
    // A mouse button was released over the grid (title row included); x, y in grid coordinates.
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Insert or Down added the empty row, now under the cursor (no selectCell was raised).
    void rowInserted(int row);
    // Ctrl+Del removed row; the cursor is on Row(), now showing another row (or the empty row).
    void rowDeleted(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The keys the grid handles itself (the rest goes on to the window).
    static bool IsGridKey(int key, Qt::KeyboardModifiers modifiers);
    void CheckRow(int row) const;
    bool CellEditable(int col) const;
    // Shows (FCol, FRow) and FSelection in the view.
    void SyncCursor();
    void SetCursor(int col, int row);
    // Keeps the cursor within the rows after the lines changed.
    void ClampCursor();
    // A user's move to (col, row): commit, validate, select, vanish; false when it did not move.
    bool MoveTo(int col, int row);
    void ValidatePending();
    bool InsertKey();
    bool DownKey();
    bool CtrlDeleteKey();
    // Drops an open editor and a change not yet validated (program changes).
    void DropEdit();
    void CloseEditorWidget();
    // Closes the cell editor: its text goes into the cell when commit and the text was changed.
    void FinishEdit(bool commit);
    void EditorTextEdited(const QString& text);
    void Refuse(const QString& message);
    bool EditorKey(QKeyEvent* event);
    void EditorFocusOut(QFocusEvent* event);
    bool FocusStaysInGrid() const;
    void UpdateRowHeight();

    TValueListModel* FModel;
    bool FHashComments = false;
    TInplaceEditDelegate* FDelegate;
    IDialogs* FDialogs = nullptr;
    QMenu* FPopupMenu = nullptr;
    TKeyOptions FKeyOptions;
    int FCol = 0;
    int FRow = 1;
    TGridRect FSelection{0, 1, 0, 1};
    // The current cell's text was changed in the editor and not yet validated.
    bool FModified = false;
    QPointer<QLineEdit> FEditor;
    // This editor's text was changed by the user.
    bool FEditChanged = false;
    // The editor's last text that passed the refusal checks.
    QString FEditAccepted;
    bool FClosingEditor = false;
    bool FKeyColumnResized = false;
    bool FFittingKeyColumn = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TValueListEditor::TKeyOptions)

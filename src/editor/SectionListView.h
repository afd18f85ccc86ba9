#pragma once
// TSectionListView: the section list, a one-column list in report style whose items are section
// names. Captions are edited in place only when the program asks (EditCaption); a click raises
// click, keyboard moves (arrows, type-ahead) and SetItemIndex do not. Keys the list does not use
// (Insert, F2, Shift+Del) are left to the window's shortcuts. The first items show a list of
// names read in place (SetNames: the window's section names), nothing copied per item, so the
// list stays quick with 100,000 sections; items added with AddItem follow them.

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>
#include <vector>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class QMenu;
class TInplaceEditDelegate;
class TSectionListModel;

class TSectionListView final : public QTableView {
    Q_OBJECT
public:
    explicit TSectionListView(QWidget* parent = nullptr);
    ~TSectionListView() override;

    // The one column: its header caption and its width in pixels.
    void SetColumn(const QString& caption, int width);

    // Shows names (bytes, not owned; null: none) as the first items, in the characters of mode.
    // The caller changes names only through the calls below, or calls NamesReset afterwards.
    void SetNames(TStringList* names);
    void SetTextMode(TTextMode mode);
    // The names were replaced as a whole: the items show them (a caption edit under way ends
    // without events, added items go); afterwards no item is selected.
    void NamesReset();
    // A name was appended to the names: the first added item (one being named) becomes its
    // item, or an item is appended for it.
    void NameAppended();
    // Removes name index from the names and its item (a caption edit on it ends without
    // events; a selected item leaves no selection); EStringListError outside the names.
    void RemoveName(int index);

    // Number of items.
    int Count() const;
    // Appends an item; the selection does not change.
    void AddItem(const QString& caption);
    // Removes item index (a caption edit on it ends without events; a name's item takes its name
    // from the names); EStringListError outside 0..Count()-1.
    void DeleteItem(int index);
    // Removes every item (a caption edit under way ends without events).
    void ClearItems();
    // Replaces every item at once (one model reset; a caption edit under way ends without
    // events); afterwards no item is selected.
    void SetItems(std::vector<QString> captions);
    // Caption of item index; EStringListError outside 0..Count()-1.
    QString Caption(int index) const;
    // Sets the caption of item index (a name's item shows its name again); EStringListError
    // outside 0..Count()-1.
    void SetCaption(int index, const QString& caption);

    // Index of the selected item, -1 when none is.
    int ItemIndex() const;
    // Selects item index (-1: none) and scrolls it into view, without raising click;
    // EStringListError outside -1..Count()-1.
    void SetItemIndex(int index);

    // Selects item index (no click), raises editing(index) and opens the caption editor on
    // it. An edit already under way is first committed, as if the focus had left it.
    // EStringListError outside 0..Count()-1.
    void EditCaption(int index);
    // Whether a caption edit is under way.
    bool IsEditing() const { return !FEditor.isNull(); }
    // The caption editor while an edit is under way, else nullptr.
    QLineEdit* CaptionEditor() const { return FEditor.data(); }
    // Ends a caption edit under way as confirmed, as Enter does (edited or editCancelled);
    // nothing when no edit is under way.
    void CommitPendingEdit();

    // The menu shown on a right click (or the menu key); nullptr for none. Not owned.
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    QMenu* PopupMenu() const { return FPopupMenu; }

signals:
    // A mouse click on the list (left button on release; right button on press, after the item
    // under the mouse was selected). Keyboard moves never raise it.
    void click();
    // A double click anywhere on the list, also below the last item.
    void dblClick();
    // A caption edit begins on item index (raised before the editor opens).
    void editing(int index);
    // A caption edit was confirmed (Enter, or the focus left the editor) with a text that differs
    // from the caption. text is in/out (connect directly): afterwards the item's caption is set
    // to it, unless the handler removed the item.
    void edited(int index, QString& text);
    // A caption edit ended without edited: Esc, or confirmed with the caption unchanged.
    void editCancelled(int index);
    // Raised right before the popup menu shows.
    void popup();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CheckIndex(int index) const;
    // Removes row index through remove, ending an edit on it and a selection of it.
    void RemoveRow(int index, const std::function<void()>& remove);
    void UpdateRowHeight();
    void KeepSelectionVisible();
    void SelectRow(int index);
    // Closes the editor widget; no events.
    void CloseEditorWidget();
    // Ends the edit under way: commit (edited or editCancelled) or cancel (editCancelled).
    void FinishEdit(bool commit);
    // Ends the edit under way without any event (the list is being changed under it).
    void AbortEdit();
    bool EditorKey(QLineEdit* editor, QKeyEvent* event);
    void EditorFocusOut(QLineEdit* editor, QFocusEvent* event);

    TSectionListModel* FModel;
    TInplaceEditDelegate* FDelegate;
    QMenu* FPopupMenu = nullptr;
    QPointer<QLineEdit> FEditor;
    QPersistentModelIndex FEditIndex;
    bool FClosingEditor = false;
    bool FLeftPressed = false;
    bool FSuppressClick = false;
};

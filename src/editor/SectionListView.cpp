/*
 * Shows a one-column list over TSectionListModel and runs caption edits itself, with Qt's own edit
 * triggers off. EditCaption selects the item, emits editing and has the delegate create the
 * editor; Enter, Esc or a lost focus lead to FinishEdit, which closes the editor before it emits
 * edited or editCancelled. FEditor marks an edit as open, and FEditIndex follows its item when
 * rows move. Handlers may change the list during these signals, so persistent indexes are tested
 * again afterwards. The mouse handlers replace Qt's and use two flags to decide which release is a
 * click.
 */
#include "editor/SectionListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "base/Errors.h"
#include "editor/InplaceEditDelegate.h"
#include "editor/ReportView.h"
#include "editor/SectionListModel.h"

TSectionListView::TSectionListView(QWidget* parent)
    : QTableView(parent),
      FModel(new TSectionListModel(this)),
      FDelegate(new TInplaceEditDelegate(true, this)) {
    setModel(FModel);
    setItemDelegate(FDelegate);
    SetUpReportView(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setStretchLastSection(false);
    UpdateRowHeight();
    KeepSelectionVisible();

    // Qt creates the line edit inside edit(), so the delegate's signal is where the list learns of
    // it; from here on IsEditing() is true.
    connect(FDelegate, &TInplaceEditDelegate::editorCreated, this,
            [this](QLineEdit* editor, const QModelIndex&) { FEditor = editor; });
    connect(FDelegate, &TInplaceEditDelegate::editorKey, this,
            [this](QLineEdit* editor, QKeyEvent* event, bool& handled) {
                handled = EditorKey(editor, event);
            });
    connect(FDelegate, &TInplaceEditDelegate::editorFocusOut, this,
            [this](QLineEdit* editor, QFocusEvent* event) { EditorFocusOut(editor, event); });
}

// The delegate and the editor are child objects, deleted by the base classes after this class's
// own members are gone; a late focus signal would otherwise run a lambda that uses those members.
TSectionListView::~TSectionListView() {
    // No events while the widget and its editor go away.
    QObject::disconnect(FDelegate, nullptr, this, nullptr);
}

void TSectionListView::SetColumn(const QString& caption, int width) {
    FModel->SetTitle(caption);
    horizontalHeader()->resizeSection(0, width);
}

void TSectionListView::SetNames(TStringList* names) {
    AbortEdit();
    FModel->SetNames(names);
}

void TSectionListView::SetTextMode(TTextMode mode) {
    FModel->SetTextMode(mode);
}

void TSectionListView::NamesReset() {
    AbortEdit();
    FModel->NamesReset();
}

// Unlike NamesReset, this leaves an open edit alone: the model changes one row's data or inserts a
// row at the end, so FEditIndex stays valid.
void TSectionListView::NameAppended() {
    FModel->NameAppended();
}

void TSectionListView::RemoveName(int index) {
    RemoveRow(index, [this, index] { FModel->RemoveName(index); });
}

int TSectionListView::Count() const {
    return FModel->Count();
}

void TSectionListView::CheckIndex(int index) const {
    if (index < 0 || index >= FModel->Count()) throw EStringListError(index);
}

void TSectionListView::AddItem(const QString& caption) {
    FModel->Add(caption);
}

void TSectionListView::DeleteItem(int index) {
    CheckIndex(index);
    RemoveRow(index, [this, index] { FModel->Remove(index); });
}

void TSectionListView::RemoveRow(int index, const std::function<void()>& remove) {
    // An edit on another row goes on, since the persistent index moves with its row: an edit on
    // row 5 is on row 4 once row 2 is removed.
    if (IsEditing() && FEditIndex.row() == index) AbortEdit();
    // Read before the removal, because Qt may move the selection and the row numbers while the row
    // goes.
    const bool selected = ItemIndex() == index;
    remove();
    // As in a list view, the selection does not move on to a neighbour.
    if (selected) selectionModel()->clearSelection();
}

void TSectionListView::ClearItems() {
    AbortEdit();
    FModel->Assign({});
}

void TSectionListView::SetItems(std::vector<QString> captions) {
    AbortEdit();
    FModel->Assign(std::move(captions));
}

QString TSectionListView::Caption(int index) const {
    return FModel->Caption(index);
}

void TSectionListView::SetCaption(int index, const QString& caption) {
    FModel->SetCaption(index, caption);
}

int TSectionListView::ItemIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TSectionListView::SelectRow(int index) {
    const QModelIndex cell = FModel->index(index, 0);
    selectionModel()->setCurrentIndex(
        cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TSectionListView::SetItemIndex(int index) {
    if (index == -1) {
        selectionModel()->clearSelection();
        return;
    }
    CheckIndex(index);
    SelectRow(index);
    scrollTo(FModel->index(index, 0));
}

void TSectionListView::EditCaption(int index) {
    // Committing can run an edited handler that changes the list, so index is checked after it and
    // means a row of the list as it is then.
    if (IsEditing()) FinishEdit(true);
    CheckIndex(index);
    SelectRow(index);
    scrollTo(FModel->index(index, 0));
    FEditIndex = QPersistentModelIndex(FModel->index(index, 0));
    emit editing(index);
    // The handler may have changed the list; edit the item if it is still there.
    if (!FEditIndex.isValid()) return;
    // The handler may have opened an editor itself, for example by calling EditCaption; that one
    // is kept.
    if (state() == QAbstractItemView::EditingState) return;
    // AllEditTriggers forces the editor open although the view's triggers are off; the model's
    // ItemIsEditable flag is still needed.
    edit(FEditIndex, QAbstractItemView::AllEditTriggers, nullptr);
}

void TSectionListView::CloseEditorWidget() {
    QLineEdit* editor = FEditor.data();
    // Cleared before closing, because closing can move the focus and call back into this class at
    // once; with FEditor null, a nested FinishEdit returns without doing anything.
    FEditor = nullptr;
    if (!editor) return;
    FClosingEditor = true;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    FClosingEditor = false;
}

void TSectionListView::AbortEdit() {
    CloseEditorWidget();
    FEditIndex = QPersistentModelIndex();
}

void TSectionListView::FinishEdit(bool commit) {
    if (!FEditor) return;
    // Text and item are copied because AbortEdit clears both. The signals below thus run with no
    // edit open, and a handler is free to start a new one.
    const QString typed = FEditor->text();
    const QPersistentModelIndex item = FEditIndex;
    AbortEdit();
    if (!item.isValid()) return;
    const int index = item.row();
    // Confirming an unchanged caption counts as a cancel, so a handler of edited need not expect a
    // text equal to the old caption.
    if (!commit || typed == FModel->Caption(index)) {
        emit editCancelled(index);
        return;
    }
    QString text = typed;
    emit edited(index, text);
    // The handler may have removed or moved the item.
    if (item.isValid()) FModel->SetCaption(item.row(), text);
}

void TSectionListView::CommitPendingEdit() {
    if (IsEditing()) FinishEdit(true);
}

bool TSectionListView::EditorKey(QLineEdit*, QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FinishEdit(true);
            return true;
        case Qt::Key_Escape:
            FinishEdit(false);
            return true;
        default:
            return false;
    }
}

void TSectionListView::EditorFocusOut(QLineEdit* editor, QFocusEvent* event) {
    // Closing the editor from code takes its focus too; that event, or one from an editor no
    // longer current, does not confirm anything.
    if (FClosingEditor || editor != FEditor) return;
    // A popup (the editor's own context menu) or another window taking the focus keeps the
    // edit open; the focus moving to another control ends it, as confirmed.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    FinishEdit(true);
}

void TSectionListView::keyPressEvent(QKeyEvent* event) {
    if (OpenContextMenuByKey(*this, *event)) return;
    // Home and End go to the first and last item (a table would go to the first/last column).
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && Count() > 0) {
        const int index = event->key() == Qt::Key_Home ? 0 : Count() - 1;
        SelectRow(index);
        scrollTo(FModel->index(index, 0));
        event->accept();
        return;
    }
    // Other moves and type-ahead select without click; keys the list does not use are left to
    // the window's shortcuts.
    QTableView::keyPressEvent(event);
}

void TSectionListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex item = indexAt(event->position().toPoint());
    // A new press begins a new click, so a suppression left from an earlier double click ends
    // here.
    FSuppressClick = false;
    if (event->button() == Qt::LeftButton) {
        // Set below the last item too: a click there keeps the selection and is still raised on
        // release.
        FLeftPressed = true;
        if (item.isValid()) SelectRow(item.row());
    } else if (event->button() == Qt::RightButton) {
        // A right press while the left button is down cancels the left click.
        FLeftPressed = false;
        if (item.isValid()) {
            // The popup acts on the item under the mouse, so it is selected and shown first.
            SelectRow(item.row());
            emit click();
        }
    }
    event->accept();
}

void TSectionListView::mouseReleaseEvent(QMouseEvent* event) {
    // A double click arrives as press, release, double click, release: the first release raises
    // click, the second finds FLeftPressed false and raises nothing.
    const bool clicked = event->button() == Qt::LeftButton && FLeftPressed && !FSuppressClick &&
                         viewport()->rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) FLeftPressed = false;
    FSuppressClick = false;
    event->accept();
    // Emitted last, when the flags are already reset, so a handler that opens a dialog or changes
    // the list leaves no half-finished click behind.
    if (clicked) emit click();
}

void TSectionListView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // The release that follows is part of the double click, not another click.
    FSuppressClick = true;
    FLeftPressed = false;
    emit dblClick();
}

void TSectionListView::mouseMoveEvent(QMouseEvent* event) {
    // No drag selection: the item chosen by the press stays selected.
    event->accept();
}

void TSectionListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!FPopupMenu) {
        // An ignored event goes on to the parent widget, which can show a menu of its own.
        event->ignore();
        return;
    }
    event->accept();
    QPoint at = event->globalPos();
    // A menu opened by key has no useful mouse position, so it goes under the selected item, or to
    // the list's top left corner when none is selected.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const int index = ItemIndex();
        const QRect cell = index >= 0 ? visualRect(FModel->index(index, 0)) : QRect();
        at = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    emit popup();
    FPopupMenu->popup(at);
}

void TSectionListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateRowHeight();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        KeepSelectionVisible();
    }
}

void TSectionListView::UpdateRowHeight() {
    // A default size covers present and future rows without a loop over them; a font 16 pixels
    // high gives rows of 20.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void TSectionListView::KeepSelectionVisible() {
    // The selection looks the same with or without the focus.
    QPalette colours = palette();
    const QColor highlight = colours.color(QPalette::Active, QPalette::Highlight);
    const QColor text = colours.color(QPalette::Active, QPalette::HighlightedText);
    // This test also ends a recursion: setPalette below raises PaletteChange, which calls this
    // method again through changeEvent, and the second pass finds the colours equal.
    if (colours.color(QPalette::Inactive, QPalette::Highlight) == highlight &&
        colours.color(QPalette::Inactive, QPalette::HighlightedText) == text) {
        return;
    }
    colours.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    setPalette(colours);
}

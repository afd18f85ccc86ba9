#include "editor/InplaceEditDelegate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Marks an editor that got its text.
constexpr char kFilled[] = "dazEditorFilled";

}  // namespace

TInplaceEditDelegate::TInplaceEditDelegate(bool frame, QObject* parent)
    : QStyledItemDelegate(parent), FFrame(frame) {}

QWidget* TInplaceEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(FFrame);
    emit editorCreated(editor, index);
    return editor;
}

void TInplaceEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Only when the editor opens: a later change of the item must not overwrite what is typed.
    if (!line || line->property(kFilled).toBool()) return;
    line->setProperty(kFilled, true);
    line->setText(index.data(Qt::EditRole).toString());
    line->selectAll();
}

void TInplaceEditDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The view commits edits itself, at the moments its events require.
}

void TInplaceEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

bool TInplaceEditDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Enter and Esc belong to the edit, never to a window shortcut.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            bool handled = false;
            emit editorKey(editor, static_cast<QKeyEvent*>(event), handled);
            return handled;
        }
        case QEvent::FocusOut:
            emit editorFocusOut(editor, static_cast<QFocusEvent*>(event));
            return false;
        default:
            return false;
    }
}

void TInplaceEditDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(Qt::UserRole + 1).toBool()) option->font.setItalic(true);
}

#pragma once
// TInplaceEditDelegate: the cell/caption editor of the section list and the values grid. It
// creates a plain QLineEdit and hands every key press and focus loss of that editor to its view
// through signals (connected directly), so the view alone decides when an edit is committed or
// cancelled. It never writes into the model itself (setModelData does nothing).

#include <QStyledItemDelegate>

class QLineEdit;
class QKeyEvent;
class QFocusEvent;

class TInplaceEditDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // frame: whether the editor draws its own frame (the list does, the grid does not).
    TInplaceEditDelegate(bool frame, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    // Cells whose model says so (role Qt::UserRole + 1) are drawn in italics of the view's font.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

signals:
    // Each editor right after it is created, before it is shown.
    void editorCreated(QLineEdit* editor, const QModelIndex& index) const;
    // A key press in the editor; the view sets handled when it handled it (the editor then
    // never sees it).
    void editorKey(QLineEdit* editor, QKeyEvent* event, bool& handled);
    // The editor lost the keyboard focus (QApplication::focusWidget() is already the new one).
    void editorFocusOut(QLineEdit* editor, QFocusEvent* event);

private:
    bool FFrame;
};

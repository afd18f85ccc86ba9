#pragma once
// TInplaceEditDelegate: the cell/caption editor of the section list and the values grid. It
// creates a plain QLineEdit and hands every key press and focus loss of that editor to its view
// through callbacks, so the view alone decides when an edit is committed or cancelled. It never
// writes into the model itself (setModelData does nothing).

#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;
class QKeyEvent;
class QFocusEvent;

class TInplaceEditDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // frame: whether the editor draws its own frame (the list does, the grid does not).
    TInplaceEditDelegate(bool frame, QObject* parent);

    // Called with each editor right after it is created, before it is shown.
    std::function<void(QLineEdit* editor, const QModelIndex& index)> OnCreated;
    // A key press in the editor; returns true when the view handled it (the editor then never
    // sees it).
    std::function<bool(QLineEdit* editor, QKeyEvent* event)> OnKey;
    // The editor lost the keyboard focus (QApplication::focusWidget() is already the new one).
    std::function<void(QLineEdit* editor, QFocusEvent* event)> OnFocusOut;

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

private:
    bool FFrame;
};

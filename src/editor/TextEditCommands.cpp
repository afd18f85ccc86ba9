/*
 * Runs edit commands on whichever line edit or text view of one window has the focus, and reports
 * what each could do there. A focus change leads to Follow, which moves the event filter and the
 * signal connections to the new control; its signals and the clipboard's come out as changed,
 * after which a listener can ask States. Run and States look the focus up afresh through Focused
 * and do not depend on FControl.
 */
#include "editor/TextEditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

bool IsUndoKey(const QKeyEvent& key) {
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
}

// The whole combination is compared, so a further modifier such as Alt makes it no match.
bool IsRedoKey(const QKeyEvent& key) {
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           key.keyCombination() ==
               QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool IsTextControl(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

}  // namespace

TTextEditCommands::TTextEditCommands(QWidget& window) : QObject(&window), FWindow(window) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // When the focus goes elsewhere FControl stays on the last control, and returning to it
        // needs no reconnecting. changed is emitted all the same, since States then has nothing to
        // offer.
        if (now && IsTextControl(now) && FWindow.isAncestorOf(now)) Follow(now);
        emit changed();
    });
    if (QClipboard* clipboard = QApplication::clipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
            FClipboardHasText = !clipboard->text().isEmpty();
            emit changed();
        });
        // The signal reports only later changes, so text already on the clipboard is read once
        // here; otherwise Paste would stay off until the next copy.
        FClipboardHasText = !clipboard->text().isEmpty();
    }
}

TTextEditCommands::~TTextEditCommands() {
    if (FControl) FControl->removeEventFilter(this);
}

QWidget* TTextEditCommands::Focused() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && IsTextControl(focus) && FWindow.isAncestorOf(focus) ? focus : nullptr;
}

void TTextEditCommands::Follow(QWidget* control) {
    if (control == FControl) return;
    if (FControl) {
        // Without this, connections would pile up each time the focus came back to a control.
        disconnect(FControl, nullptr, this, nullptr);
        FControl->removeEventFilter(this);
    }
    FControl = control;
    control->installEventFilter(this);
    const auto update = [this] { emit changed(); };
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        connect(memo, &QPlainTextEdit::selectionChanged, this, update);
        connect(memo, &QPlainTextEdit::textChanged, this, update);
        connect(memo, &QPlainTextEdit::undoAvailable, this, update);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::selectionChanged, this, update);
        // QLineEdit has no undoAvailable signal; its undo state is picked up through this one.
        connect(edit, &QLineEdit::textChanged, this, update);
    }
}

void TTextEditCommands::Run(TCommand command) {
    // The text views and the line edits name these alike; only deleting the selection differs.
    const auto run = [command](auto& control, auto deleteSelection) {
        switch (command) {
            case TCommand::Cut:
                control.cut();
                break;
            case TCommand::Copy:
                control.copy();
                break;
            case TCommand::Paste:
                control.paste();
                break;
            case TCommand::SelectAll:
                control.selectAll();
                break;
            case TCommand::Undo:
                control.undo();
                break;
            case TCommand::Delete:
                deleteSelection();
                break;
        }
    };
    QWidget* control = Focused();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        // textCursor returns a copy, but removing text through it changes the shared document.
        run(*memo, [memo] { memo->textCursor().removeSelectedText(); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        run(*edit, [edit] { edit->del(); });
    }
    emit changed();
}

TTextEditCommands::TStates TTextEditCommands::States() const {
    QWidget* control = Focused();
    bool selection = false;
    bool text = false;
    bool undo = false;
    bool writable = false;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        selection = memo->textCursor().hasSelection();
        text = !memo->document()->isEmpty();
        undo = memo->document()->isUndoAvailable();
        writable = !memo->isReadOnly();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        selection = edit->hasSelectedText();
        text = !edit->text().isEmpty();
        undo = edit->isUndoAvailable();
        writable = !edit->isReadOnly();
    } else {
        return {};
    }
    TStates states;
    // In a read-only control with selected text, Copy and SelectAll are true and the rest false.
    states.Cut = selection && writable;
    states.Copy = selection;
    states.Delete = selection && writable;
    states.Paste = FClipboardHasText && writable;
    states.SelectAll = text;
    states.Undo = undo && writable;
    return states;
}

bool TTextEditCommands::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut. If the event
    // is accepted, the key arrives as an ordinary key press; if it is ignored, a matching shortcut
    // can run.
    if (event->type() == QEvent::ShortcutOverride && watched == Focused()) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool undoKey = IsUndoKey(key);
        const bool redoKey = IsRedoKey(key);
        if (undoKey || redoKey) {
            bool own = false;
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
                own = !memo->isReadOnly() && (undoKey ? memo->document()->isUndoAvailable()
                                                      : memo->document()->isRedoAvailable());
            } else if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                own = !edit->isReadOnly() &&
                      (undoKey ? edit->isUndoAvailable() : edit->isRedoAvailable());
            }
            // Nothing typed to undo or redo: the key goes on to the window's commands.
            if (!own) {
                // Returning true keeps the event from the control's own handler, which could
                // accept it and so take the key.
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

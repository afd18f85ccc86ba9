#pragma once
// TTextEditCommands: the standard edit commands (Cut, Copy, Paste, Delete, Select All, Undo) on
// the window's focused text control (a line edit, or one of the window's multi-line text views),
// what each can do there now, and the routing of Ctrl+Z and Ctrl+Y: the focused control keeps
// them while it has typing to undo or redo, else they go on to the window's document commands.

#include <QObject>
#include <QPointer>
#include <QWidget>

class TTextEditCommands final : public QObject {
    Q_OBJECT

public:
    enum class TCommand { Cut, Copy, Paste, SelectAll, Undo, Delete };
    struct TStates {
        bool Cut = false;
        bool Copy = false;
        bool Paste = false;
        bool Delete = false;
        bool SelectAll = false;
        bool Undo = false;
    };

    // window: the line edits and text views within it count (a dialog's do not).
    explicit TTextEditCommands(QWidget& window);
    ~TTextEditCommands() override;

    // The focused text control of the window; null when the focus is elsewhere.
    QWidget* Focused() const;
    // Carries command out on the focused text control.
    void Run(TCommand command);
    // What each command can do on the focused text control now.
    TStates States() const;

signals:
    // The focus, the focused control's selection, text or undo steps, or the clipboard changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* control);

    QWidget& FWindow;
    QPointer<QWidget> FControl;
    // Whether the clipboard holds text, kept from its change signal: asking the clipboard at
    // every keystroke is a round trip to the program that owns it.
    bool FClipboardHasText = false;
};

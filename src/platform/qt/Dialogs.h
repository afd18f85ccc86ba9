#pragma once
// IDialogs: the one way the program asks the user a modal question. Message boxes, the open,
// save and font dialogs, and showing our own forms modally all go through it, so that tests can
// answer and record them (TScriptedDialogs). Nothing else calls QMessageBox, QFileDialog or
// QFontDialog.

#include <QFont>
#include <QString>

class QDialog;
class QWidget;

// The buttons of a message box, as the classic message box offers them, and one set of our own:
// Overwrite, Reload and Cancel, for a file changed on disk by another program.
enum class TMsgButtons {
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel,
    OverwriteReloadCancel,
    YesNoAllCancel  // Yes, No, All (this and every further one), Cancel
};

// The icon of a message box.
enum class TMsgIcon { None, Information, Question, Warning, Error };

// A message box button, and so the answer; None when no button was chosen.
enum class TMsgResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, Overwrite, Reload, All };

class IDialogs {
public:
    virtual ~IDialogs();

    // A modal message box without an owner window: text (plain, never rich text), caption,
    // buttons, icon; defaultButton is the button Enter presses (the first button when it is not
    // one of buttons). Returns the button chosen; Esc and the close button choose Cancel where
    // there is one, the only button of an Ok box, No in a Yes/No box and Abort in an
    // Abort/Retry/Ignore box.
    virtual TMsgResult MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                                  TMsgIcon icon, TMsgResult defaultButton) = 0;

    // The open-file dialog. filter is in the form "IniFiles(*.ini)|*.ini" (description|patterns,
    // pairs joined by "|", patterns by ";"); empty for all files. fileName holds the initial
    // name and, when the user confirms, the chosen file's full path. False on cancel.
    virtual bool OpenFileName(QWidget* parent, const QString& filter, QString& fileName) = 0;

    // The save-file dialog; as OpenFileName. A name typed without an extension gets the one of
    // the filter's first pattern ("*.ini": ".ini"), and the dialog asks before replacing an
    // existing file of the name it returns.
    virtual bool SaveFileName(QWidget* parent, const QString& filter, QString& fileName) = 0;

    // The font dialog, opened on initial; chosen receives the font when the user confirms.
    // False on cancel.
    virtual bool ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) = 0;

    // Shows one of our forms modally and returns its result code (QDialog::Accepted, Rejected,
    // or what the form passed to done()).
    virtual int ShowModal(QDialog& dialog) = 0;

    // The error box: text with an error icon and an OK button, captioned caption, no owner.
    virtual void ShowError(const QString& text, const QString& caption) = 0;
};

// filter in the description|patterns form as a Qt name filter ("IniFiles(*.ini)" for
// "IniFiles(*.ini)|*.ini"; "Text (*.txt *.text)" for "Text|*.txt;*.text"; pairs joined by ";;").
// A description without its patterns is dropped; the empty filter stays empty.
QString ToQtFileFilter(const QString& filter);

// The real dialogs, shown with Qt.
class TQtDialogs final : public IDialogs {
public:
    TMsgResult MessageBox(const QString& text, const QString& caption, TMsgButtons buttons,
                          TMsgIcon icon, TMsgResult defaultButton) override;
    bool OpenFileName(QWidget* parent, const QString& filter, QString& fileName) override;
    bool SaveFileName(QWidget* parent, const QString& filter, QString& fileName) override;
    bool ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) override;
    int ShowModal(QDialog& dialog) override;
    void ShowError(const QString& text, const QString& caption) override;
};

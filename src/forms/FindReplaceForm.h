#pragma once
// TfrmFindReplace: the Find/Replace dialog. It edits a TSearchFlags: what to find (and the
// replacement text), where (section names, keys, values) and how (letter case, whole words), in
// Find or Replace mode, the find text plain or a regular expression. It refuses to close, whichever
// way, while none of Section, Key and Value is checked. The main window creates it once, loads it
// before every showing and reads it after Ok.

#include <QDialog>

#include "platform/qt/TextCodec.h"
#include "search/SearchFlags.h"

class IDialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFindReplace final : public QDialog {
    Q_OBJECT

public:
    // dialogs shows the refusal message; it must outlive the dialog.
    explicit TfrmFindReplace(IDialogs& dialogs, QWidget* parent = nullptr);

    // Loads every control from flags: the check boxes from their Booleans, rbReplace selected
    // when ReplaceMode (cleared otherwise, rbFind left as it is), the edits from the texts
    // (shown from their bytes in mode).
    void SetSearchFlags(const TSearchFlags& flags, TTextMode mode);
    // A new record from the controls by the same pairing; ReplaceMode is whether rbReplace is
    // selected; the texts are the edits' text as bytes in mode.
    TSearchFlags GetSearchFlags(TTextMode mode) const;
    // Selects rbFind (replace false) or rbReplace (replace true).
    void SetMode(bool replace);
    // Shows or hides the Replace label and edit; "Replace All" stays visible.
    void ShowReplaceControls(bool show);

    // Closing with any result (Ok, Cancel, the close button) first asks FormCloseQuery.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // No button answers the Escape key: Esc leaves the dialog open (a dialog would take it as
    // Cancel).
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    // Whether the dialog may close: not while none of Section, Key and Value is checked, which
    // is told to the user in a message box.
    bool FormCloseQuery();
    // At every showing: the focus in edtFind, its text selected so that typing replaces it.
    void FormShow();
    // A radio button became selected: the Replace controls follow the mode.
    void rbFindClick();
    void rbReplaceClick();

    IDialogs& FDialogs;
    bool FPlaced = false;
    bool FSelectFindText = false;
    QRadioButton* rbFind = nullptr;
    QRadioButton* rbReplace = nullptr;
    QLabel* lblFind = nullptr;
    QLineEdit* edtFind = nullptr;
    QLabel* lblReplace = nullptr;
    QLineEdit* edtReplace = nullptr;
    QCheckBox* chkSection = nullptr;
    QCheckBox* chkCaseSensitive = nullptr;
    QCheckBox* chkKey = nullptr;
    QCheckBox* chkWholeWord = nullptr;
    QCheckBox* chkValue = nullptr;
    QCheckBox* chkReplaceAll = nullptr;
    QCheckBox* chkRegex = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

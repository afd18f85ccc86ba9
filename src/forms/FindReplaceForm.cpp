/*
 * Builds a fixed-size dialog by hand and moves search settings into and out of its controls. A
 * caller loads them with SetSearchFlags, shows the dialog and takes a new record from
 * GetSearchFlags; no copy of the flags is kept, so between those calls the controls are the state.
 * The radio buttons drive the visibility of the replacement controls through their toggled
 * signals. Ok, Cancel and the close button all end in done, which asks FormCloseQuery before
 * QDialog may close. Each showing passes through showEvent, which focuses the find text and arms
 * the event filter.
 */
#include "forms/FindReplaceForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>
#include <limits>

#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormStyle.h"

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top) {
    auto* edit = Place<QLineEdit>(parent, name, left, top, 225, 22);
    // No length limit: a find text is never cut.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

}  // namespace

TfrmFindReplace::TfrmFindReplace(IDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FDialogs(dialogs) {
    setObjectName(QStringLiteral("frmFindReplace"));
    setWindowTitle(QStringLiteral("Find Replace"));
    setFont(DesignFont(QStringLiteral("Tahoma"), 12));
    setFixedSize(FormGeometry::kFindReplaceWidth, FormGeometry::kFindReplaceHeight);

    rbFind = Place<QRadioButton>(this, "rbFind", 80, 8, 57, 17);
    rbFind->setText(QStringLiteral("Find"));
    rbReplace = Place<QRadioButton>(this, "rbReplace", 152, 8, 81, 17);
    rbReplace->setText(QStringLiteral("Replace"));
    lblFind = Place<QLabel>(this, "lblFind", 32, 40, 22, 14);
    lblFind->setText(QStringLiteral("Find"));
    edtFind = MakeEdit(this, "edtFind", 64, 32);
    // The filter lets the dialog see the edit's FocusIn events, which it needs to select the text
    // again after activation.
    edtFind->installEventFilter(this);
    lblFind->setBuddy(edtFind);
    lblReplace = Place<QLabel>(this, "lblReplace", 16, 64, 42, 14);
    lblReplace->setText(QStringLiteral("Replace"));
    edtReplace = MakeEdit(this, "edtReplace", 64, 64);
    lblReplace->setBuddy(edtReplace);

    const auto box = [this](const char* name, const char* caption, int left, int top) {
        auto* check = Place<QCheckBox>(this, name, left, top, 97, 17);
        check->setText(QLatin1String(caption));
        return check;
    };
    chkSection = box("chkSection", "Section", 64, 96);
    chkCaseSensitive = box("chkCaseSensitive", "Case Sensitive", 184, 96);
    chkKey = box("chkKey", "Key", 64, 120);
    chkWholeWord = box("chkWholeWord", "Whole Word", 184, 120);
    chkValue = box("chkValue", "Value", 64, 144);
    chkReplaceAll = box("chkReplaceAll", "Replace All", 184, 144);
    chkRegex = box("chkRegex", "Regular expression", 304, 96);
    // The shared width of 97 is widened to 121 for this longer caption.
    chkRegex->resize(121, 17);

    btnOk = Place<QPushButton>(this, "btnOk", 80, 176, 75, 21);
    btnOk->setText(QStringLiteral("Ok"));
    btnCancel = Place<QPushButton>(this, "btnCancel", 168, 176, 75, 21);
    btnCancel->setText(QStringLiteral("Cancel"));

    QWidget* const order[] = {rbFind,           rbReplace, edtFind,      edtReplace, chkSection,
                              chkCaseSensitive, chkKey,    chkWholeWord, chkValue,   chkReplaceAll,
                              chkRegex,         btnOk,     btnCancel};
    // Each call links one neighbouring pair, so the 13 widgets take 12 calls; the pairs must run
    // in order to form one chain.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }

    // Neither mode is selected until the dialog is loaded.
    rbFind->setChecked(false);
    rbReplace->setChecked(false);
    // toggled also fires for the button that loses the selection. Testing on makes a switch from
    // Find to Replace run rbReplaceClick alone.
    connect(rbFind, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbFindClick();
    });
    connect(rbReplace, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbReplaceClick();
    });
    FormCreate();
}

void TfrmFindReplace::FormCreate() {
    // accept and reject both call the virtual done, so the check made there covers these buttons
    // without a handler of their own.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnOk->setDefault(true);
}

// With ReplaceMode false this can leave neither radio button selected and does not touch the
// visibility of the replacement controls. A following SetMode(false) then really toggles rbFind,
// and its handler hides them.
void TfrmFindReplace::SetSearchFlags(const TSearchFlags& flags, TTextMode mode) {
    chkCaseSensitive->setChecked(flags.CaseSensitive);
    chkWholeWord->setChecked(flags.WholeWord);
    chkSection->setChecked(flags.InSection);
    chkKey->setChecked(flags.InKey);
    chkValue->setChecked(flags.InValue);
    chkReplaceAll->setChecked(flags.ReplaceAll);
    chkRegex->setChecked(flags.Regex);
    if (flags.ReplaceMode) {
        rbReplace->setChecked(true);
    } else if (rbReplace->isChecked()) {
        // Clearing the selected button of the pair leaves neither selected; no handler runs.
        rbReplace->setAutoExclusive(false);
        rbReplace->setChecked(false);
        // Exclusivity has to come back, or selecting rbFind later would leave rbReplace selected
        // as well.
        rbReplace->setAutoExclusive(true);
    }
    edtFind->setText(ToDisplay(flags.FindText, mode));
    edtReplace->setText(ToDisplay(flags.ReplaceText, mode));
}

// The mode decides which bytes the typed text becomes, so it should be the mode the caller's
// search text is in. With neither radio button selected, ReplaceMode comes out false, the same as
// for Find.
TSearchFlags TfrmFindReplace::GetSearchFlags(TTextMode mode) const {
    TSearchFlags flags;
    flags.FindText = FromDisplay(edtFind->text(), mode);
    flags.ReplaceText = FromDisplay(edtReplace->text(), mode);
    flags.CaseSensitive = chkCaseSensitive->isChecked();
    flags.WholeWord = chkWholeWord->isChecked();
    flags.InSection = chkSection->isChecked();
    flags.InKey = chkKey->isChecked();
    flags.InValue = chkValue->isChecked();
    flags.ReplaceMode = rbReplace->isChecked();
    flags.ReplaceAll = chkReplaceAll->isChecked();
    flags.Regex = chkRegex->isChecked();
    return flags;
}

void TfrmFindReplace::SetMode(bool replace) {
    // Selecting the selected button changes nothing and runs no handler.
    (replace ? rbReplace : rbFind)->setChecked(true);
}

void TfrmFindReplace::ShowReplaceControls(bool show) {
    edtReplace->setVisible(show);
    lblReplace->setVisible(show);
}

void TfrmFindReplace::rbFindClick() {
    ShowReplaceControls(false);
}

void TfrmFindReplace::rbReplaceClick() {
    ShowReplaceControls(true);
}

bool TfrmFindReplace::FormCloseQuery() {
    if (chkSection->isChecked() || chkKey->isChecked() || chkValue->isChecked()) return true;
    FDialogs.MessageBox(QStringLiteral("At least choose Section or Key or Value to Search"),
                        CurrentApplicationTitle(), TMsgButtons::Ok, TMsgIcon::None, TMsgResult::Ok);
    return false;
}

void TfrmFindReplace::done(int result) {
    // Returning without calling QDialog::done keeps the dialog visible and a modal loop running,
    // with no result set.
    if (!FormCloseQuery()) return;
    QDialog::done(result);
}

void TfrmFindReplace::FormShow() {
    edtFind->setFocus(Qt::OtherFocusReason);
    edtFind->selectAll();
    // The window's activation can move the cursor again; the text is selected anew when the
    // edit gets the focus of the active window (eventFilter).
    FSelectFindText = true;
}

bool TfrmFindReplace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFind && event->type() == QEvent::FocusIn && FSelectFindText) {
        edtFind->selectAll();
        // A FocusIn that arrives before the window is active keeps the flag, so the next one
        // selects again. Once the window is active the flag drops, and later returns to the edit
        // keep the user's own cursor and selection.
        if (isActiveWindow()) FSelectFindText = false;
    }
    // The base class does not consume the event, so the edit still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void TfrmFindReplace::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmFindReplace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring happens at the first showing only; the dialog is reused, and later showings are not
    // moved back to the centre. FormShow below runs each time.
    if (!FPlaced) {
        FPlaced = true;
        CenterOnScreen(*this);
    }
    FormShow();
}

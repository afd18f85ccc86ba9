/*
 * Builds the two-page options dialog in code and carries settings between its controls and a
 * TIniOptions. LoadOptions fills the controls and StoreOptions writes them back, reporting which
 * display rules changed. Texts that arrive as bytes are shown through a detected text mode, which
 * is remembered per field and used again when the text is read. The OK button first passes the
 * listed extensions to FAssociation and then accepts; Cancel rejects without doing so. Enter is
 * routed by hand in keyPressEvent, which depends on the default flag of btnOKBtn that EditItem
 * clears and lv1Edited restores.
 */
#include "forms/OptionsForm.h"

#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <vector>

#include "base/TextRules.h"
#include "ini/NumberText.h"
#include "platform/qt/Application.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormStyle.h"
#include "settings/Association.h"
#include "settings/Options.h"

namespace {

constexpr int kRowHeight = 17;

// An integer spin edit without limits. Its text is free within the characters of a signed
// number; a text that is not an integer counts as 0. The arrows step by 1 from that value.
class TSpinEdit final : public QAbstractSpinBox {
public:
    explicit TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
        // A line edit stops at 32767 characters unless told otherwise.
        lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    }

    // Parses the text anew at each call, so there is no stored number that could disagree with
    // what is shown. For example, \"-\" left in the field reads as 0.
    std::int32_t Value() const {
        std::int32_t value = 0;
        if (!TryStrToInt(text().toStdString(), value)) return 0;
        return value;
    }

    void SetValue(std::int32_t value) { lineEdit()->setText(QString::number(value)); }

    // Checks characters only, not their order: \"5-\" is accepted here although it is no number,
    // and Value then gives 0. This lets the user pass through unfinished texts while typing.
    QValidator::State validate(QString& input, int&) const override {
        for (const QChar ch : input) {
            if (!ch.isDigit() && ch != u'-' && ch != u'+' && ch != u' ') return QValidator::Invalid;
        }
        return QValidator::Acceptable;
    }

    void stepBy(int steps) override {
        // The sum is made in 64 bits because it can leave the 32-bit range: 2147483647 plus 10
        // steps is 2147483657, which the clamp brings back to 2147483647. In 32 bits the addition
        // itself would overflow.
        const long long next = std::clamp<long long>(static_cast<long long>(Value()) + steps,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
        SetValue(static_cast<std::int32_t>(next));
        selectAll();
    }

protected:
    // Uses the same limits as stepBy, so an arrow is disabled exactly when its step could not
    // change the value.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (Value() < std::numeric_limits<std::int32_t>::max()) enabled |= StepUpEnabled;
        if (Value() > std::numeric_limits<std::int32_t>::min()) enabled |= StepDownEnabled;
        return enabled;
    }
};

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(QLatin1String(caption));
    // Enter is routed by the dialog itself (keyPressEvent), as the designed default button
    // rules say; Qt's automatic default buttons would move the default around.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width) {
    auto* check = Place<QCheckBox>(parent, name, left, top, width, 17);
    check->setText(QLatin1String(caption));
    return check;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width) {
    auto* edit = Place<QLineEdit>(parent, name, left, top, width, 22);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

// The point size of a chosen font; a font given in pixels is converted at the screen's
// resolution.
int PointSizeOf(const QFont& font) {
    // pointSize is -1 for a font set in pixels. QFontInfo then supplies the points: 16 pixels at
    // 96 dots per inch are 16 * 72 / 96 = 12.
    if (font.pointSize() > 0) return font.pointSize();
    return qRound(QFontInfo(font).pointSizeF());
}

}  // namespace

// The controls are created first, then chained for the Tab key, then connected. FormCreate comes
// last because it uses the tab widget, the list and the OK button.
TfrmOption::TfrmOption(IDialogs& dialogs, TAssociation& association, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      FDialogs(dialogs),
      FAssociation(association) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("Options"));
    setFont(DesignFont(QStringLiteral("Tahoma"), 12));
    setFixedSize(FormGeometry::kOptionsWidth, FormGeometry::kOptionsHeight);

    auto* Panel1 = Place<QFrame>(this, "Panel1", 0, 0, FormGeometry::kOptionsWidth,
                                 FormGeometry::kOptionsHeight);
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setContentsMargins(5, 5, 5, 5);
    PageControl1 = Place<QTabWidget>(Panel1, "PageControl1", 8, 16, 358, 201);
    PageControl1->setAccessibleName(QStringLiteral("Option pages"));

    // The page starts without a parent; addTab puts it under the tab widget, which then owns it
    // and the controls placed on it.
    auto* TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Setup"));
    btn1 = MakeButton(TabSheet1, "btn1", "Font...", 8, 8, 57, 21);
    edtFontName = MakeEdit(TabSheet1, "edtFontName", 72, 8, 121);
    edtFontName->setAccessibleName(QStringLiteral("Font name"));
    // The member is declared as QAbstractSpinBox because TSpinEdit is local to this source file.
    // GetFontSize and SetFontSize cast it back with static_cast, so nothing but a TSpinEdit may be
    // stored here.
    seFontSize = Place<TSpinEdit>(TabSheet1, "seFontSize", 72, 32, 121, 23);
    auto* lblFontSize = new QLabel(QStringLiteral("&Size"), TabSheet1);
    lblFontSize->setObjectName(QStringLiteral("lblFontSize"));
    lblFontSize->move(8, 36);
    lblFontSize->adjustSize();
    // The buddy makes the \"&Size\" mnemonic, Alt+S, move the focus to the spin edit.
    lblFontSize->setBuddy(seFontSize);
    seFontSize->setAccessibleName(QStringLiteral("Font size"));
    chkLoadLastFile =
        MakeCheck(TabSheet1, "chkLoadLastFile", "Load Last File on Startup", 16, 64, 169);
    chkBackup = MakeCheck(TabSheet1, "chkBackup", "Backup", 16, 88, 97);
    chkKeepLayout = MakeCheck(TabSheet1, "chkKeepLayout", "Keep comments and layout", 120, 88, 217);
    chkHashComments =
        MakeCheck(TabSheet1, "chkHashComments", "Lines starting with # are comments", 16, 108, 297);
    chkShowComments = MakeCheck(TabSheet1, "chkShowComments", "Show comments", 200, 64, 145);
    auto* lbl1 = new QLabel(QStringLiteral("external editor"), TabSheet1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->move(8, 128);
    lbl1->adjustSize();
    edt1 = MakeEdit(TabSheet1, "edt1", 8, 144, 305);
    lbl1->setBuddy(edt1);
    edt1->setAccessibleName(QStringLiteral("External editor"));
    btn2 = MakeButton(TabSheet1, "btn2", "...", 320, 144, 25, 25);

    auto* ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    PageControl1->addTab(ts1, QStringLiteral("Association"));
    chkAssociate = MakeCheck(ts1, "chkAssociate", "Enable", 8, 16, 65);
    btnAdd = MakeButton(ts1, "btnAdd", "Add", 8, 40, 75, 25);
    btnRemove = MakeButton(ts1, "btnRemove", "Remove", 8, 72, 75, 25);
    lv1 = Place<QTableWidget>(ts1, "lv1", 96, 8, 242, 120);

    // Both buttons are children of the dialog, like Panel1, which covers its whole area. Later
    // siblings lie on top, so they must be created after the panel to be seen and clicked.
    btnOKBtn = MakeButton(this, "btnOKBtn", "OK", 98, 226, 75, 21);
    btnOKBtn->setCursor(Qt::PointingHandCursor);
    btnCancelBtn = MakeButton(this, "btnCancelBtn", "Cancel", 186, 226, 75, 21);

    // Tab order: the page control's tabs, the Setup page, the Association page (a hidden page
    // is skipped), then Cancel and OK.
    QWidget* const order[] = {PageControl1->tabBar(),
                              edtFontName,
                              seFontSize,
                              btn1,
                              chkBackup,
                              chkKeepLayout,
                              chkHashComments,
                              chkLoadLastFile,
                              chkShowComments,
                              edt1,
                              btn2,
                              lv1,
                              chkAssociate,
                              btnAdd,
                              btnRemove,
                              btnCancelBtn,
                              btnOKBtn};
    // The 17 entries give 16 links. Qt links only widgets of the same window, so both pages must
    // already be in the tab widget by now.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }

    actEdit = new QAction(QStringLiteral("actEdit"), this);
    actEdit->setObjectName(QStringLiteral("actEdit"));
    actEdit->setShortcut(QKeySequence(Qt::Key_F2));
    actEdit->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action that belongs to a widget; being the action's parent is
    // not enough.
    addAction(actEdit);

    connect(btn1, &QPushButton::clicked, this, &TfrmOption::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TfrmOption::btn2Click);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmOption::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmOption::btnRemoveClick);
    connect(actEdit, &QAction::triggered, this, &TfrmOption::actEditExecute);
    // OK goes through its own handler, which updates the associations before it accepts. Cancel is
    // wired straight to reject and so skips that step.
    connect(btnOKBtn, &QPushButton::clicked, this, &TfrmOption::btnOKBtnClick);
    connect(btnCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmOption::FormCreate() {
    PageControl1->setCurrentIndex(0);
    btnOKBtn->setDefault(true);
    InitAssociateList();
}

// Meant to run once per dialog: a second call would connect lv1Edited again.
void TfrmOption::InitAssociateList() {
    // The column must exist before its label is set, since setHorizontalHeaderLabels does not add
    // columns.
    lv1->setColumnCount(1);
    lv1->setHorizontalHeaderLabels({QStringLiteral("Extensions")});
    lv1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lv1->horizontalHeader()->setStretchLastSection(false);
    lv1->setColumnWidth(0, 100);
    lv1->verticalHeader()->hide();
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lv1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    lv1->setShowGrid(true);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A click on an already selected item starts an edit. F2 is not among the table's own
    // triggers; it arrives through actEdit and EditItem.
    lv1->setEditTriggers(QAbstractItemView::SelectedClicked);
    lv1->setWordWrap(false);
    // An edit confirmed with Enter, Tab or by leaving it commits its text; Esc does not.
    connect(lv1->itemDelegate(), &QAbstractItemDelegate::commitData, this, &TfrmOption::lv1Edited);
}

// Converts with the mode that SetFontName or btn1Click left behind. An empty field gives an empty
// name even while the placeholder shows a family, so the font in use is not mistaken for a chosen
// one.
std::string TfrmOption::GetFontName() const {
    return FromDisplay(edtFontName->text(), FFontNameMode);
}

void TfrmOption::SetCurrentFont(const QString& family) {
    edtFontName->setPlaceholderText(family);
}

void TfrmOption::SetFontName(const std::string& name) {
    // The mode is detected from the bytes and stored before the conversion, because GetFontName
    // needs the same one to get the original bytes back.
    FFontNameMode = DetectTextMode(name);
    edtFontName->setText(ToDisplay(name, FFontNameMode));
}

std::int32_t TfrmOption::GetFontSize() const {
    return static_cast<const TSpinEdit*>(seFontSize)->Value();
}

void TfrmOption::SetFontSize(std::int32_t size) {
    static_cast<TSpinEdit*>(seFontSize)->SetValue(size);
}

std::string TfrmOption::GetExternalEditor() const {
    return FromDisplay(edt1->text(), FEditorMode);
}

void TfrmOption::SetExternalEditor(const std::string& path) {
    FEditorMode = DetectTextMode(path);
    edt1->setText(ToDisplay(path, FEditorMode));
}

// Each row gets its item in column 0 here, and the loops over the rows rely on that when they use
// item(row, 0) without a null check. The table owns the item after setItem. Sorting is not turned
// on, so the new row stays last.
void TfrmOption::AppendItem(const QString& caption, bool checked) {
    const int row = lv1->rowCount();
    lv1->insertRow(row);
    auto* item = new QTableWidgetItem(caption);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                   Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    lv1->setItem(row, 0, item);
}

// Adds to the rows already in the table rather than replacing them, so a second call would list
// the extensions twice.
void TfrmOption::SetAssociateList(const TStringList& list) {
    std::string names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.NameOf(i));
    // One mode serves the whole list, so it is detected from all names joined together. A mode per
    // name could not be kept in the single FListMode that GetAssociateList and btnOKBtnClick use.
    FListMode = DetectTextMode(names);
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view name = list.NameOf(i);
        // The value is looked up by name, not by position. StrToBool may throw, and it runs before
        // AppendItem, so the failing line leaves no half-made row.
        const bool checked = StrToBool(list.ValueOf(name));
        AppendItem(ToDisplay(name, FListMode), checked);
    }
}

TStringList TfrmOption::GetAssociateList() const {
    TStringList list;
    for (int row = 0; row < lv1->rowCount(); ++row) {
        const QTableWidgetItem* item = lv1->item(row, 0);
        const std::string caption = FromDisplay(item->text(), FListMode);
        // A row added but never filled in is dropped here. The test trims, but the stored caption
        // does not: a checked \" .ini\" keeps its leading blank and becomes \" .ini=-1\".
        if (TrimBlanks(caption).empty()) continue;
        list.Add(caption + (item->checkState() == Qt::Checked ? "=-1" : "=0"));
    }
    return list;
}

void TfrmOption::btn1Click() {
    // The dialog opens on its own font, not on the current setting.
    const QFont initial = DesignFont(QStringLiteral("MS Sans Serif"), 11);
    QFont chosen;
    // Cancelling returns before anything is changed, so name, mode and size stay together.
    if (!FDialogs.ChooseFont(this, initial, chosen)) return;
    edtFontName->setText(chosen.family());
    // The family comes from Qt, not from stored bytes, so the mode detected for the old name no
    // longer applies.
    FFontNameMode = TTextMode::Utf8;
    SetFontSize(PointSizeOf(chosen));
}

void TfrmOption::btn2Click() {
    QString fileName;
    if (!FDialogs.OpenFileName(this, QString(), fileName)) return;
    edt1->setText(fileName);
    FEditorMode = TTextMode::Utf8;
}

void TfrmOption::btnAddClick() {
    AppendItem(QString(), false);
    // AppendItem puts the row at the end, so the last index is the new, still empty item, and
    // typing can start at once.
    EditItem(lv1->rowCount() - 1);
}

void TfrmOption::btnRemoveClick() {
    std::vector<int> rows;
    for (const QModelIndex& index : lv1->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Rows are removed from the bottom up, because each removal shifts the rows below it. With
    // rows 1 and 3 selected, removing 1 first would turn 3 into 2, and the wrong row would go
    // next.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        lv1->removeRow(row);
}

void TfrmOption::actEditExecute() {
    const QModelIndexList selected = lv1->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    // The selection is not promised in row order, so the smallest row number is searched for: with
    // several rows selected, the topmost one is edited.
    int first = selected.front().row();
    for (const QModelIndex& index : selected)
        first = std::min(first, index.row());
    EditItem(first);
}

void TfrmOption::EditItem(int index) {
    QTableWidgetItem* item = lv1->item(index, 0);
    // An index outside the table gives a null item, and the call then does nothing, leaving the
    // default button as it was.
    if (item == nullptr) return;
    // F2 works on either page: the list comes forward, so that the edit can be seen.
    PageControl1->setCurrentWidget(lv1->parentWidget());
    lv1->setFocus(Qt::OtherFocusReason);
    lv1->setCurrentIndex(lv1->model()->index(index, 0));
    lv1->editItem(item);
    // While OK is not the default, an Enter that reaches keyPressEvent from the caption editor
    // finds no button to press. lv1Edited sets the flag again when the edit commits.
    btnOKBtn->setDefault(false);
}

void TfrmOption::lv1Edited() {
    btnOKBtn->setDefault(true);
}

// Goes through the rows as they stand in the table. With \"Enable\" off, each row is passed as
// false whatever its check mark; with it on, the row's own mark decides.
void TfrmOption::btnOKBtnClick() {
    try {
        const bool enabled = chkAssociate->isChecked();
        for (int row = 0; row < lv1->rowCount(); ++row) {
            const QTableWidgetItem* item = lv1->item(row, 0);
            FAssociation.Associate(FromDisplay(item->text(), FListMode),
                                   enabled && item->checkState() == Qt::Checked);
        }
    } catch (...) {
        // The walk ends at the failing extension; the dialog still closes with OK.
        ShowExceptionBox(FDialogs, std::current_exception());
    }
    accept();
}

void TfrmOption::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries KeypadModifier, so it has to count as unmodified. Enter
    // with Shift, Ctrl or Alt, and other keys such as Esc, take the normal QDialog path.
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!enter || !plain) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter presses the focused button, else the default button, if there is one.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        // The focused button wins over the default one: with the focus on Cancel, Enter cancels
        // instead of confirming.
        focused->click();
    } else if (btnOKBtn->isDefault() && btnOKBtn->isEnabled()) {
        btnOKBtn->click();
    }
    // The key counts as used even when no button was pressed, for instance during a caption edit.
    event->accept();
}

void TfrmOption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the dialog at its first showing only.
    if (!FPlaced) {
        FPlaced = true;
        CenterOnScreen(*this);
    }
}

// Each setter detects the text mode of its own value, so the three modes are fresh after this
// call. Meant for a newly made dialog, as SetAssociateList appends its rows.
void TfrmOption::LoadOptions(const TIniOptions& options, const QString& currentFont) {
    SetFontName(options.FontName);
    SetCurrentFont(currentFont);
    SetFontSize(options.FontSize);
    chkBackup->setChecked(options.Backup);
    chkKeepLayout->setChecked(options.KeepLayout);
    chkHashComments->setChecked(options.HashComments);
    chkShowComments->setChecked(options.ShowComments);
    chkLoadLastFile->setChecked(options.LoadLastFile);
    chkAssociate->setChecked(options.EnableAssociate);
    SetAssociateList(options.AssociateList);
    SetExternalEditor(options.ExternalEditor);
}

// Reads the controls without changing the dialog. Registering extensions is not part of it;
// btnOKBtnClick has done that by the time the dialog closes with OK.
TfrmOption::TChanges TfrmOption::StoreOptions(TIniOptions& options) const {
    TChanges changes;
    // The comparisons must come before the assignments below, which overwrite the old values and
    // would make every difference vanish. If KeepLayout was true and its box is now cleared,
    // changes.KeepLayout is true while options.KeepLayout becomes false.
    changes.KeepLayout = options.KeepLayout != chkKeepLayout->isChecked();
    changes.HashComments = options.HashComments != chkHashComments->isChecked();
    changes.ShowComments = options.ShowComments != chkShowComments->isChecked();
    options.FontName = GetFontName();
    options.FontSize = GetFontSize();
    options.EnableAssociate = chkAssociate->isChecked();
    options.Backup = chkBackup->isChecked();
    options.KeepLayout = chkKeepLayout->isChecked();
    options.HashComments = chkHashComments->isChecked();
    options.ShowComments = chkShowComments->isChecked();
    options.LoadLastFile = chkLoadLastFile->isChecked();
    options.ExternalEditor = GetExternalEditor();
    options.AssociateList = GetAssociateList();
    return changes;
}

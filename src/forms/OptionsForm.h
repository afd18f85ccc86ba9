#pragma once
// TfrmOption: the Options dialog. Setup page: editor font (face name and size), reopening the
// last file, backup, external editor. Association page: the switch "Enable" and the list of file
// extensions with check marks. Its OK handler registers or unregisters every listed extension
// before the dialog closes; the caller reads the other settings through the accessors after OK.

#include <QDialog>

#include <cstdint>
#include <string>

#include "ini/StringList.h"
#include "platform/qt/TextCodec.h"

class IDialogs;
class QAbstractSpinBox;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TAssociation;
class TIniOptions;

class TfrmOption final : public QDialog {
    Q_OBJECT

public:
    // dialogs runs the font, file and error dialogs; association registers the extensions on
    // OK. Both must outlive the dialog.
    TfrmOption(IDialogs& dialogs, TAssociation& association, QWidget* parent = nullptr);

    // The text of edtFontName, as bytes (typed text in the mode of the name last set).
    std::string GetFontName() const;
    void SetFontName(const std::string& name);
    // The value of seFontSize: its text as a 32-bit integer, 0 when the text is not one.
    std::int32_t GetFontSize() const;
    void SetFontSize(std::int32_t size);
    // The text of edt1, as bytes (a path chosen with "..." comes back as UTF-8).
    std::string GetExternalEditor() const;
    void SetExternalEditor(const std::string& path);
    // Appends one item per line of list: caption NameOf(i), checked as StrToBool of
    // ValueOf(NameOf(i)). EConvertError "'%s' is not a valid boolean value" for a value that is
    // no boolean text; the items before it stay.
    void SetAssociateList(const TStringList& list);
    // One line per item whose caption is not blank: the caption as typed, "=", then "-1" when
    // checked or "0" when not.
    TStringList GetAssociateList() const;

    QCheckBox& Backup() const { return *chkBackup; }
    // The family of the font in use, shown in the font field while no font name is set.
    void SetCurrentFont(const QString& family);
    QCheckBox& KeepLayout() const { return *chkKeepLayout; }
    QCheckBox& HashComments() const { return *chkHashComments; }
    QCheckBox& ShowComments() const { return *chkShowComments; }
    QCheckBox& LoadLastFile() const { return *chkLoadLastFile; }
    QCheckBox& Associate() const { return *chkAssociate; }

    // Shows options; currentFont is the family of the font in use.
    void LoadOptions(const TIniOptions& options, const QString& currentFont);
    // Which rules for showing the file the choices stored changed.
    struct TChanges {
        bool KeepLayout = false;
        bool HashComments = false;
        bool ShowComments = false;
    };
    // Stores the dialog's choices in options.
    TChanges StoreOptions(TIniOptions& options) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void InitAssociateList();
    void btn1Click();
    void btn2Click();
    void btnAddClick();
    void btnRemoveClick();
    void actEditExecute();
    void lv1Edited();
    void btnOKBtnClick();
    // Starts the in-place edit of item index's caption (bringing the Association page forward);
    // Enter then ends the edit, not the dialog, because OK stops being the default button.
    void EditItem(int index);
    void AppendItem(const QString& caption, bool checked);

    IDialogs& FDialogs;
    TAssociation& FAssociation;
    bool FPlaced = false;
    // The modes the texts were given in, so that untouched bytes come back unchanged.
    TTextMode FFontNameMode = TTextMode::Utf8;
    TTextMode FEditorMode = TTextMode::Utf8;
    TTextMode FListMode = TTextMode::Utf8;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btn1 = nullptr;
    QLineEdit* edtFontName = nullptr;
    QAbstractSpinBox* seFontSize = nullptr;
    QCheckBox* chkLoadLastFile = nullptr;
    QCheckBox* chkBackup = nullptr;
    QCheckBox* chkKeepLayout = nullptr;
    QCheckBox* chkHashComments = nullptr;
    QCheckBox* chkShowComments = nullptr;
    QLineEdit* edt1 = nullptr;
    QPushButton* btn2 = nullptr;
    QCheckBox* chkAssociate = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QTableWidget* lv1 = nullptr;
    QPushButton* btnOKBtn = nullptr;
    QPushButton* btnCancelBtn = nullptr;
    QAction* actEdit = nullptr;
};

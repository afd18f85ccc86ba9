// The Options dialog: layout and tab orders, the accessors, the spin edit's rules, the
// extension list (Add, Remove, F2, in-place captions and the default-button rules), the font
// and file dialogs, and the association walk on OK against a registry store of its own.

#include <QtTest>
#include <QtWidgets>

#include <limits>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "forms/OptionsForm.h"
#include "ini/StringList.h"
#include "platform/Registry.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormStyle.h"
#include "settings/Association.h"
#include "settings/Options.h"
#include "support/FileSizeLimit.h"
#include "support/ListEntries.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

namespace {

// The registry checks below expect only the last part of this path, "DazIrever", both as the
// stored value and as the end of kAppKey.
const std::string kExe = "/opt/daz/DazIrever";
// Ends with the dot of the extension, so kFileExts + "ini" names the key "...\FileExts\.ini", and
// kFileExts alone names the key of the empty extension.
const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";
// One key shared by all extensions. Registering an extension creates it and unregistering one
// removes it, whatever other extensions are still registered; okWalksInListOrder depends on this.
const std::string kAppKey = "SOFTWARE\\Classes\\Applications\\DazIrever";

// The search goes through all levels below the form, so controls on either tab page are found from
// the top. A wrong name or a type T that does not match ends the whole test program, which is why
// callers use the result without a null check.
template <class T>
T* Child(QWidget& form, const char* name) {
    T* child = form.findChild<T*>(QLatin1String(name));
    if (child == nullptr) qFatal("no child %s", name);
    return child;
}

// Each line has the form "extension=value", the same text the options keep for their association
// list.
TStringList ListOf(std::initializer_list<const char*> lines) {
    TStringList list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

// The value lines of one key in a registry store file (key names compare ignoring case); empty
// when the key is missing.
std::vector<std::string> StoreValues(const std::string& store, const std::string& keyPath) {
    // Builds the line that opens the key in the store file: the path A\B becomes key "A" "B", with
    // each part in its own quotes.
    std::string keyLine = "key";
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = keyPath.find('\\', start);
        // For the last part slash is npos, so the count is larger than what is left and substr
        // simply takes the rest of the path.
        keyLine += " \"" + keyPath.substr(start, slash - start) + "\"";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<std::string> values;
    // The store file does not exist until something is written, so this is an ordinary case and
    // not an error. An empty result therefore does not tell a missing file, a missing key and a
    // key without values apart.
    if (!std::filesystem::exists(store)) return values;
    const std::string text = ReadBytes(store);
    bool inKey = false;
    std::size_t lineStart = 0;
    // Only lines that end in a newline are looked at; text after the last newline would be
    // ignored.
    for (std::size_t end; (end = text.find('\n', lineStart)) != std::string::npos;
         lineStart = end + 1) {
        const std::string line = text.substr(lineStart, end - lineStart);
        if (line.starts_with("key ")) {
            // Set anew at each key line, so the values of the next key, even a subkey of this one,
            // are not counted as belonging to the key asked for.
            inKey = SameText(line, keyLine);
        } else if (inKey) {
            // The line is kept whole, with its quotes, so the expected values below must match the
            // file's text character by character.
            values.push_back(line);
        }
    }
    return values;
}

// What an extension's key holds while it is registered to the program.
const std::vector<std::string> kNamesProgram{R"(value "Application" "DazIrever")"};
// What unregistering leaves behind: the value stays in the key with an empty text, it is not
// deleted.
const std::vector<std::string> kEmptied{R"(value "Application" "")"};

// A dialog with its own registry store in a temporary folder.
struct TFixture {
    // The order of these members matters, because they are built from top to bottom: Store needs
    // Dir, Association needs Store, and Form needs both Dialogs and Association. They are
    // destroyed in reverse, so the form goes before the objects it was given.
    TTempDir Dir;
    std::string Store = Dir.File("registry.txt");
    TAssociation Association{kExe, Store};
    TScriptedDialogs Dialogs;
    TfrmOption Form{Dialogs, Association};

    QTableWidget& List() { return *Child<QTableWidget>(Form, "lv1"); }
    QPushButton& Ok() { return *Child<QPushButton>(Form, "btnOKBtn"); }
    // The row must exist; item() returns null for a cell without an item, and the result is used
    // unchecked here and in Checked.
    QString Caption(int row) { return List().item(row, 0)->text(); }
    bool Checked(int row) { return List().item(row, 0)->checkState() == Qt::Checked; }
    // The in-place editor that has the focus, if an edit is open.
    QLineEdit* Editor() { return qobject_cast<QLineEdit*>(Form.focusWidget()); }
    // Replaces the selection with exactly these rows. It works on the selection model directly, so
    // no mouse events are sent and the list's current item does not move.
    void Select(std::initializer_list<int> rows) {
        List().clearSelection();
        for (int row : rows) {
            List().selectionModel()->select(
                List().model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Fills the list, sets "Enable" and closes the dialog with OK, which runs the association
    // walk. Tests that need earlier registrations must call Register before this.
    void Walk(const TStringList& list, bool enable) {
        Form.SetAssociateList(list);
        Form.Associate().setChecked(enable);
        // The answer has to be queued before ShowModal, which does not return until the dialog is
        // closed.
        Dialogs.AnswerModal([this](QDialog&) { QTest::mouseClick(&Ok(), Qt::LeftButton); });
        // A failed QCOMPARE returns from Walk only. The test is marked as failed, but the calling
        // test function still runs its remaining checks.
        QCOMPARE(Dialogs.ShowModal(Form), int(QDialog::Accepted));
    }
};

// Registers exts in store beforehand, as an earlier OK would have.
void Register(const std::string& store, std::initializer_list<const char*> exts) {
    // A second association object on the same store file, separate from the one the dialog uses;
    // the two share only what is on disk.
    TAssociation association(kExe, store);
    for (const char* ext : exts)
        association.Associate(ext, true);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows for X. The
// tests build their own TFixture, once per row where there are rows, so no dialog state or
// registry store carries over from one to the next.
class OptionsFormTest : public QObject {
    Q_OBJECT

private slots:
    // Geometries are relative to the parent named in the same row. The caption is compared only
    // for buttons and check boxes, so it is left empty for the other controls.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Panel1") << "Panel1"
                                << "frmOption" << QRect(0, 0, 370, 251) << "";
        QTest::newRow("PageControl1") << "PageControl1"
                                      << "Panel1" << QRect(8, 16, 358, 201) << "";
        QTest::newRow("btn1") << "btn1"
                              << "TabSheet1" << QRect(8, 8, 57, 21) << "Font...";
        QTest::newRow("edtFontName") << "edtFontName"
                                     << "TabSheet1" << QRect(72, 8, 121, 22) << "";
        QTest::newRow("seFontSize") << "seFontSize"
                                    << "TabSheet1" << QRect(72, 32, 121, 23) << "";
        QTest::newRow("chkLoadLastFile")
            << "chkLoadLastFile"
            << "TabSheet1" << QRect(16, 64, 169, 17) << "Load Last File on Startup";
        QTest::newRow("chkBackup") << "chkBackup"
                                   << "TabSheet1" << QRect(16, 88, 97, 17) << "Backup";
        QTest::newRow("edt1") << "edt1"
                              << "TabSheet1" << QRect(8, 144, 305, 22) << "";
        QTest::newRow("btn2") << "btn2"
                              << "TabSheet1" << QRect(320, 144, 25, 25) << "...";
        QTest::newRow("chkAssociate") << "chkAssociate"
                                      << "ts1" << QRect(8, 16, 65, 17) << "Enable";
        QTest::newRow("btnAdd") << "btnAdd"
                                << "ts1" << QRect(8, 40, 75, 25) << "Add";
        QTest::newRow("btnRemove") << "btnRemove"
                                   << "ts1" << QRect(8, 72, 75, 25) << "Remove";
        QTest::newRow("lv1") << "lv1"
                             << "ts1" << QRect(96, 8, 242, 120) << "";
        // OK and Cancel belong to the window and not to Panel1, although the panel covers the
        // whole client area. The page control ends at 16 + 201 = 217, so the buttons at 226 sit
        // below it, and they end at 226 + 21 = 247, inside the height of 251.
        QTest::newRow("btnOKBtn") << "btnOKBtn"
                                  << "frmOption" << QRect(98, 226, 75, 21) << "OK";
        QTest::newRow("btnCancelBtn") << "btnCancelBtn"
                                      << "frmOption" << QRect(186, 226, 75, 21) << "Cancel";
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        TFixture f;
        // Looked up by name alone, as plain QWidget, since the rows mix different control types.
        auto* widget = f.Form.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        // The lookup finds a control at any depth, so a control that moved to the wrong page is
        // noticed only by this check.
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QCOMPARE(widget->geometry(), geometry);
        // QAbstractButton covers both push buttons and check boxes.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), caption);
    }

    void windowAndPages() {
        TFixture f;
        QCOMPARE(f.Form.objectName(), QStringLiteral("frmOption"));
        QCOMPARE(f.Form.windowTitle(), QStringLiteral("Options"));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(f.Form.minimumSize(), QSize(370, 251));
        QCOMPARE(f.Form.maximumSize(), QSize(370, 251));
        QCOMPARE(f.Form.font(), DesignFont(QStringLiteral("Tahoma"), 12));
        auto* pages = Child<QTabWidget>(f.Form, "PageControl1");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral("Setup"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Association"));
        QCOMPARE(pages->currentIndex(), 0);
        auto* label = Child<QLabel>(f.Form, "lbl1");
        QCOMPARE(label->text(), QStringLiteral("external editor"));
        QCOMPARE(label->pos(), QPoint(8, 128));
        QVERIFY(f.Ok().isDefault());
        QVERIFY(!Child<QPushButton>(f.Form, "btnCancelBtn")->isDefault());
        QCOMPARE(f.Ok().cursor().shape(), Qt::PointingHandCursor);
        // Every control fits inside its page and the page inside the window.
        f.Form.show();
        for (const char* page : {"TabSheet1", "ts1"}) {
            auto* sheet = Child<QWidget>(f.Form, page);
            // A tab widget gives a page its real size only when it is the current one, so each
            // page must be brought to the front, with the form shown, before its rectangle means
            // anything.
            pages->setCurrentWidget(sheet);
            // Only direct children, because a widget's geometry is relative to its own parent and
            // could not be compared with the page's rectangle at a deeper level.
            for (auto* child :
                 sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                QVERIFY2(sheet->rect().contains(child->geometry()),
                         qPrintable(child->objectName()));
            }
        }
    }

    void extensionList() {
        TFixture f;
        QTableWidget& list = f.List();
        QCOMPARE(list.columnCount(), 1);
        QCOMPARE(list.horizontalHeaderItem(0)->text(), QStringLiteral("Extensions"));
        QCOMPARE(list.columnWidth(0), 100);
        QVERIFY(list.showGrid());
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        // The flags belong to an item, not to the list, so one row is needed before they can be
        // read.
        f.Form.SetAssociateList(ListOf({"ini=0"}));
        const Qt::ItemFlags flags = list.item(0, 0)->flags();
        QVERIFY(flags & Qt::ItemIsUserCheckable);
        QVERIFY(flags & Qt::ItemIsEditable);
    }

    // Tab orders: the Setup page, the Association page, then Cancel and OK.
    void tabOrders() {
        TFixture f;
        // Starts with edtFontName because the walk below starts there. Adding a control to the
        // dialog does not break this test unless its name is added here too.
        const QStringList expected = {"edtFontName",     "seFontSize", "btn1",      "chkBackup",
                                      "chkLoadLastFile", "edt1",       "btn2",      "lv1",
                                      "chkAssociate",    "btnAdd",     "btnRemove", "btnCancelBtn",
                                      "btnOKBtn"};
        QStringList chain;
        QWidget* start = Child<QWidget>(f.Form, "edtFontName");
        QWidget* widget = start;
        // The focus chain is a ring through all widgets of the window, hidden pages included, so
        // both pages are covered without showing either. The size limit stops the loop if the
        // start is never reached again.
        do {
            // Pages, panels and the inner parts of controls are in the chain as well; only the
            // names of interest are collected. A name met twice would be added twice and fail the
            // comparison.
            if (expected.contains(widget->objectName())) chain << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != start && chain.size() < 40);
        QCOMPARE(chain, expected);
    }

    void accessors() {
        TFixture f;
        f.Form.SetFontName("DejaVu Sans");
        QCOMPARE(f.Form.GetFontName(), std::string("DejaVu Sans"));
        QCOMPARE(Child<QLineEdit>(f.Form, "edtFontName")->text(), QStringLiteral("DejaVu Sans"));
        // The blank in the path must survive: the editor setting is handed back as one text, with
        // no quoting or splitting.
        f.Form.SetExternalEditor("/usr/bin/my editor");
        QCOMPARE(f.Form.GetExternalEditor(), std::string("/usr/bin/my editor"));
        QCOMPARE(Child<QLineEdit>(f.Form, "edt1")->text(), QStringLiteral("/usr/bin/my editor"));
        // Bytes that are not UTF-8 come back unchanged.
        f.Form.SetExternalEditor(
            "/opt/\xE9"
            "dit");
        // The literal is split because a hex escape takes all hex digits that follow, and the d of
        // "dit" would become part of it.
        QCOMPARE(f.Form.GetExternalEditor(), std::string("/opt/\xE9"
                                                         "dit"));
        // The lone byte E9 at the end is not valid UTF-8 either; here the escape ends the literal,
        // so no split is needed.
        f.Form.SetFontName("Caf\xE9");
        QCOMPARE(f.Form.GetFontName(), std::string("Caf\xE9"));
        // Zero, a negative size and both ends of the 32-bit range come back as set, so the setter
        // does not clamp to sizes that make sense for a font.
        for (std::int32_t size : {8, 0, -12, std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min()}) {
            f.Form.SetFontSize(size);
            QCOMPARE(f.Form.GetFontSize(), size);
        }
        // The accessors give access to the check boxes themselves; checking through one must show
        // up in the control found by name.
        f.Form.Backup().setChecked(true);
        QVERIFY(Child<QCheckBox>(f.Form, "chkBackup")->isChecked());
        f.Form.LoadLastFile().setChecked(true);
        QVERIFY(Child<QCheckBox>(f.Form, "chkLoadLastFile")->isChecked());
        f.Form.Associate().setChecked(true);
        QVERIFY(Child<QCheckBox>(f.Form, "chkAssociate")->isChecked());
    }

    // The options shown come back as they were; a changed check box of the layout or comment
    // rules is reported as changed.
    void optionsRoundTrip() {
        TFixture f;
        TIniOptions options;
        options.FontName = "Caf\xE9";
        options.FontSize = 11;
        options.Backup = true;
        options.KeepLayout = false;
        options.HashComments = true;
        options.ShowComments = false;
        options.LoadLastFile = true;
        options.EnableAssociate = true;
        options.ExternalEditor = "/usr/bin/vi";
        // Cleared first so that the list holds exactly one line, whatever a new TIniOptions starts
        // with.
        options.AssociateList.Clear();
        options.AssociateList.Add(".conf=-1");
        // A font name is set in the options, so the second argument "Sans" must not turn up in the
        // name that comes back.
        f.Form.LoadOptions(options, "Sans");
        // A separate object, so that a field StoreOptions forgot to write would keep its initial
        // value here instead of the loaded one.
        TIniOptions back;
        TfrmOption::TChanges changes = f.Form.StoreOptions(back);
        QCOMPARE(back.FontName, options.FontName);
        QCOMPARE(back.FontSize, 11);
        QVERIFY(back.Backup && back.HashComments && back.LoadLastFile && back.EnableAssociate);
        QVERIFY(!back.KeepLayout && !back.ShowComments);
        QCOMPARE(back.ExternalEditor, options.ExternalEditor);
        QCOMPARE(back.AssociateList.Count(), 1);
        QCOMPARE(std::string(back.AssociateList[0]), std::string(".conf=-1"));
        f.Form.KeepLayout().setChecked(true);
        // Stored over the options that were loaded, so changes are measured against their old
        // values: KeepLayout goes from false to true and is reported, while HashComments and
        // ShowComments stay as they were and are not.
        changes = f.Form.StoreOptions(options);
        QVERIFY(changes.KeepLayout && !changes.HashComments && !changes.ShowComments);
        QVERIFY(options.KeepLayout);
    }

    // The spin edit: no limits, steps of 1, a text that is no integer counts as 0.
    void spinEdit() {
        TFixture f;
        f.Form.show();
        // Held through the abstract base class, which is enough for stepping; the typed text is
        // reached through the line edit inside the control.
        auto* spin = Child<QAbstractSpinBox>(f.Form, "seFontSize");
        auto* edit = spin->findChild<QLineEdit*>();
        f.Form.SetFontSize(9);
        spin->stepBy(1);
        QCOMPARE(f.Form.GetFontSize(), 10);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(f.Form.GetFontSize(), 9);
        // With no text the size reads as 0, and the next step up counts from there, giving 1 and
        // not 11.
        edit->clear();
        QCOMPARE(f.Form.GetFontSize(), 0);
        spin->stepBy(1);
        QCOMPARE(f.Form.GetFontSize(), 1);
        edit->clear();
        // A single minus sign has to be accepted while typing, or no negative number could be
        // entered. Until a digit follows, it counts as 0.
        QTest::keyClicks(edit, "-");
        QCOMPARE(edit->text(), QStringLiteral("-"));
        QCOMPARE(f.Form.GetFontSize(), 0);
        edit->clear();
        QTest::keyClicks(edit, "1x2");  // letters are refused
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE(f.Form.GetFontSize(), 12);
        // Set by code, because setText does not go through the check that typed keys meet.
        edit->setText(QStringLiteral("99999999999"));  // beyond 32 bits: not an integer
        QCOMPARE(f.Form.GetFontSize(), 0);
        // Stepping up from 2147483647 stays there instead of wrapping round to a negative number.
        f.Form.SetFontSize(std::numeric_limits<std::int32_t>::max());
        spin->stepBy(1);
        QCOMPARE(f.Form.GetFontSize(), std::numeric_limits<std::int32_t>::max());
        // Leaving the field keeps what was typed.
        edit->clear();
        QTest::keyClicks(edit, "");
        // Moving the focus ends the editing. An ordinary Qt spin box would put its last value back
        // into the empty field at this point; this one must leave it empty.
        Child<QLineEdit>(f.Form, "edtFontName")->setFocus();
        QCOMPARE(edit->text(), QString());
        QCOMPARE(f.Form.GetFontSize(), 0);
    }

    // The three lists run in parallel: entry n of captions and of checks is what row n of the
    // table must show for line n.
    void setAssociateList_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<bool>>("checks");
        QTest::newRow("default") << QStringList{"ini=0"} << QStringList{"ini"}
                                 << QList<bool>{false};
        QTest::newRow("minus one and zero")
            << QStringList{"ini=-1", "txt=0"} << QStringList{"ini", "txt"}
            << QList<bool>{true, false};
        // Any number other than zero counts as checked, so 7 does, and the words true and false
        // are accepted whatever their case.
        QTest::newRow("words in any case")
            << QStringList{"a=True", "b=fALSE", "c=7"} << QStringList{"a", "b", "c"}
            << QList<bool>{true, false, true};
        // Both rows are kept, but the value is looked up by name ignoring case. The second row
        // therefore also finds "INI=0", and stays unchecked although its own line says -1.
        QTest::newRow("same extension, first line wins")
            << QStringList{"INI=0", "ini=-1"} << QStringList{"INI", "ini"}
            << QList<bool>{false, false};
        // The name is everything before the equals sign, so the blanks on both sides of "ini"
        // belong to the caption.
        QTest::newRow("blanks kept")
            << QStringList{" ini =-1"} << QStringList{" ini "} << QList<bool>{true};
    }

    void setAssociateList() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, captions);
        QFETCH(QList<bool>, checks);
        TFixture f;
        TStringList list;
        for (const QString& line : lines)
            list.Add(line.toStdString());
        f.Form.SetAssociateList(list);
        // Compared before the loop, so that captions and checks can be indexed by row without
        // running past their ends.
        QCOMPARE(f.List().rowCount(), captions.size());
        for (int row = 0; row < f.List().rowCount(); ++row) {
            QCOMPARE(f.Caption(row), captions[row]);
            QCOMPARE(f.Checked(row), checks[row]);
        }
    }

    void setAssociateListErrors_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("word") << "ini=yes"
                              << "'yes' is not a valid boolean value";
        QTest::newRow("empty value") << "ini="
                                     << "'' is not a valid boolean value";
        // A line without an equals sign has no value, so it fails with the same message as an
        // empty one.
        QTest::newRow("no equals sign") << "ini"
                                        << "'' is not a valid boolean value";
    }

    void setAssociateListErrors() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        TFixture f;
        TStringList list;
        // A valid line comes first, so the error has to come from the second line and a list that
        // starts well is still refused.
        list.Add("txt=-1");
        list.Add(line.toStdString());
        try {
            f.Form.SetAssociateList(list);
            QFAIL("no error");
        } catch (const EConvertError& e) {
            QCOMPARE(QString::fromStdString(e.Message()), message);
        }
    }

    void getAssociateList() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"ini=-1", "txt=0", " cfg =-1"}));
        // Rows 0 and 1 swap their states, so the result must be read from the check boxes:
        // "ini=-1" becomes "ini=0" and "txt=0" becomes "txt=-1".
        f.List().item(1, 0)->setCheckState(Qt::Checked);
        f.List().item(0, 0)->setCheckState(Qt::Unchecked);
        f.Dialogs.AnswerModal([&](QDialog&) {
            // The Add button is on the second page and can be clicked only while that page is
            // showing.
            Child<QTabWidget>(f.Form, "PageControl1")->setCurrentIndex(1);
            QTest::mouseClick(Child<QPushButton>(f.Form, "btnAdd"), Qt::LeftButton);
            // A caption of blanks only. The row stays in the table, but GetAssociateList leaves it
            // out, while " cfg " keeps its blanks because it has other characters.
            QTest::keyClicks(f.Editor(), "   ");
            QTest::keyClick(f.Editor(), Qt::Key_Return);
            f.Form.reject();
        });
        f.Dialogs.ShowModal(f.Form);
        // Rejecting the dialog does not empty the list, so table and accessor can still be read
        // after ShowModal returns.
        QTRY_COMPARE(f.List().rowCount(), 4);
        QCOMPARE(f.Caption(3), QStringLiteral("   "));
        QCOMPARE(Entries(f.Form.GetAssociateList()),
                 (std::vector<std::string>{"ini=0", "txt=-1", " cfg =-1"}));
    }

    // Add: an empty unchecked item whose caption is edited at once; OK is no longer the default
    // button until the edit ends with a caption.
    void addEditsTheNewItem() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"ini=0"}));
        // Both flags start with the opposite of the expected result, so the test also fails if the
        // handler never gets as far as setting them.
        bool okDefaultWhileEditing = true;
        bool okDefaultAfter = false;
        f.Dialogs.AnswerModal([&](QDialog&) {
            Child<QTabWidget>(f.Form, "PageControl1")->setCurrentIndex(1);
            QTest::mouseClick(Child<QPushButton>(f.Form, "btnAdd"), Qt::LeftButton);
            QCOMPARE(f.List().rowCount(), 2);
            QCOMPARE(f.Caption(1), QString());
            QVERIFY(!f.Checked(1));
            QVERIFY(f.Editor() != nullptr);
            okDefaultWhileEditing = f.Ok().isDefault();
            QTest::keyClicks(f.Editor(), "cfg");
            // Enter ends the edit, not the dialog.
            QTest::keyClick(f.Editor(), Qt::Key_Return);
            // The caption need not be there as soon as the key event returns, so this keeps the
            // event loop running until it arrives or the time runs out.
            QTRY_COMPARE(f.Caption(1), QStringLiteral("cfg"));
            QVERIFY(f.Form.isVisible());
            okDefaultAfter = f.Ok().isDefault();
            f.Form.reject();
        });
        f.Dialogs.ShowModal(f.Form);
        QVERIFY(!okDefaultWhileEditing);
        QVERIFY(okDefaultAfter);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // Add, then Esc: the item stays with an empty caption, OK stays non-default, so Enter
    // presses OK only when OK has the focus; OK passes the empty extension on.
    void addCancelledWithEsc() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"ini=0"}));
        // With "Enable" unchecked the walk would unregister every row, and the empty extension
        // would never be registered.
        f.Form.Associate().setChecked(true);
        bool stillOpenAfterEnter = false;
        f.Dialogs.AnswerModal([&](QDialog&) {
            Child<QTabWidget>(f.Form, "PageControl1")->setCurrentIndex(1);
            QTest::mouseClick(Child<QPushButton>(f.Form, "btnAdd"), Qt::LeftButton);
            // Typed only to be thrown away: after Esc the caption must be empty again and not
            // "zzz".
            QTest::keyClicks(f.Editor(), "zzz");
            QTest::keyClick(f.Editor(), Qt::Key_Escape);
            QTRY_VERIFY(f.Editor() == nullptr);
            QVERIFY(f.Form.isVisible());  // Esc cancelled the edit only
            QCOMPARE(f.Caption(1), QString());
            QVERIFY(!f.Ok().isDefault());
            // Only a checked row is registered on OK; a new row starts unchecked.
            f.List().item(1, 0)->setCheckState(Qt::Checked);
            // Enter goes to a control that does not use it. With no default button the dialog has
            // nothing to press, so it must stay open.
            QTest::keyClick(Child<QCheckBox>(f.Form, "chkAssociate"), Qt::Key_Return);
            stillOpenAfterEnter = f.Form.isVisible();
            f.Ok().setFocus();
            QTest::keyClick(&f.Ok(), Qt::Key_Return);
        });
        QCOMPARE(f.Dialogs.ShowModal(f.Form), int(QDialog::Accepted));
        QVERIFY(stillOpenAfterEnter);
        QCOMPARE(f.List().rowCount(), 2);
        // The list to be saved drops the empty extension, while the walk still registers it; the
        // two treat the same row differently.
        QCOMPARE(Entries(f.Form.GetAssociateList()), (std::vector<std::string>{"ini=0"}));
        // The empty extension was registered: its key is the one ending in "FileExts\.".
        QCOMPARE(StoreValues(f.Store, kFileExts), kNamesProgram);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    void removeDeletesEverySelectedItem() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"a=0", "b=0", "c=0", "d=0"}));
        f.Form.show();
        // The gap between the rows matters. Once row 0 is gone, c and d move up to rows 1 and 2,
        // so deleting by the old numbers 2 and 3 would take d, leave c and end with two rows
        // instead of one.
        f.Select({0, 2, 3});
        QTest::mouseClick(Child<QPushButton>(f.Form, "btnRemove"), Qt::LeftButton);
        QCOMPARE(f.List().rowCount(), 1);
        QCOMPARE(f.Caption(0), QStringLiteral("b"));
        f.List().clearSelection();
        // With nothing selected Remove does nothing; it does not fall back to the current row.
        QTest::mouseClick(Child<QPushButton>(f.Form, "btnRemove"), Qt::LeftButton);
        QCOMPARE(f.List().rowCount(), 1);
    }

    // F2, on either page, edits the first selected item; without a selection it does nothing.
    void f2EditsTheFirstSelectedItem() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"a=0", "b=0", "c=0"}));
        f.Dialogs.AnswerModal([&](QDialog&) {
            QTest::keyClick(Child<QLineEdit>(f.Form, "edtFontName"), Qt::Key_F2);
            QVERIFY(f.Editor() == nullptr);
            QVERIFY(f.Ok().isDefault());
            // Selected in the order 2, 1, yet row 1 is the one edited: "first" means the topmost
            // row, not the one selected first.
            f.Select({2, 1});
            QTest::keyClick(Child<QLineEdit>(f.Form, "edtFontName"), Qt::Key_F2);
            QVERIFY(f.Editor() != nullptr);
            // The key was pressed on the Setup page, so F2 itself has to bring the Association
            // page forward for the editor to be usable.
            QCOMPARE(Child<QTabWidget>(f.Form, "PageControl1")->currentIndex(), 1);
            QVERIFY(!f.Ok().isDefault());
            // Makes the typed text replace the old caption "b" instead of being added to it.
            f.Editor()->selectAll();
            QTest::keyClicks(f.Editor(), "bee");
            QTest::keyClick(f.Editor(), Qt::Key_Return);
            QTRY_COMPARE(f.Caption(1), QStringLiteral("bee"));
            QVERIFY(f.Ok().isDefault());
            f.Form.reject();
        });
        f.Dialogs.ShowModal(f.Form);
        QCOMPARE(f.Caption(0), QStringLiteral("a"));
        QCOMPARE(f.Caption(2), QStringLiteral("c"));
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // Enter anywhere presses OK while it is the default button.
    void enterPressesOk() {
        TFixture f;
        f.Form.SetAssociateList(ListOf({"ini=0"}));
        f.Dialogs.AnswerModal([&](QDialog&) {
            QTest::keyClick(Child<QLineEdit>(f.Form, "edtFontName"), Qt::Key_Return);
        });
        QCOMPARE(f.Dialogs.ShowModal(f.Form), int(QDialog::Accepted));
    }

    // Cancel, Esc and the close button write no registry value.
    void cancelWritesNothing_data() {
        QTest::addColumn<int>("way");
        // The numbers are matched by the if chain in cancelWritesNothing, where any value other
        // than 0 and 1 closes the window. A new row needs its own branch there.
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close button") << 2;
    }

    void cancelWritesNothing() {
        QFETCH(int, way);
        TFixture f;
        // A checked extension with "Enable" on is a case where OK would write, so an untouched
        // store shows that leaving the dialog skipped the walk.
        f.Form.SetAssociateList(ListOf({"ini=-1"}));
        f.Form.Associate().setChecked(true);
        f.Dialogs.AnswerModal([&](QDialog&) {
            if (way == 0) {
                QTest::mouseClick(Child<QPushButton>(f.Form, "btnCancelBtn"), Qt::LeftButton);
            } else if (way == 1) {
                QTest::keyClick(Child<QLineEdit>(f.Form, "edt1"), Qt::Key_Escape);
            } else {
                f.Form.close();
            }
        });
        QCOMPARE(f.Dialogs.ShowModal(f.Form), int(QDialog::Rejected));
        // Not even the file may exist, which also shows that building and filling the dialog
        // writes nothing.
        QVERIFY(!std::filesystem::exists(f.Store));
    }

    // The font dialog opens on its own font, not on the current setting.
    void fontDialog() {
        TFixture f;
        f.Form.SetFontName("Current Face");
        f.Form.SetFontSize(30);
        // Answers are used in the order they are queued: the first click on the font button is
        // cancelled, the second gets the chosen font.
        f.Dialogs.CancelFont();
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSize(14);
        f.Dialogs.AnswerFont(chosen);
        auto* button = Child<QPushButton>(f.Form, "btn1");
        QTest::mouseClick(button, Qt::LeftButton);
        // Cancelling must leave both name and size as they were.
        QCOMPARE(f.Form.GetFontName(), std::string("Current Face"));
        QCOMPARE(f.Form.GetFontSize(), 30);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.Form.GetFontName(), std::string("DejaVu Serif"));
        QCOMPARE(f.Form.GetFontSize(), 14);
        const auto calls = f.Dialogs.CallsOf(TDialogKind::ChooseFont);
        QCOMPARE(calls.size(), std::size_t(2));
        // The dialog starts from this fixed font at 11 pixels both times, although the settings
        // say "Current Face" and 30.
        const QFont expected = DesignFont(QStringLiteral("MS Sans Serif"), 11);
        QCOMPARE(calls[0].Font.family(), expected.family());
        QCOMPARE(calls[0].Font.pixelSize(), 11);
        QCOMPARE(calls[1].Font, calls[0].Font);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    void fileDialog() {
        TFixture f;
        f.Form.SetExternalEditor("/usr/bin/old");
        f.Dialogs.CancelOpenFile();
        // The name contains a character outside ASCII, so the test shows that the path is kept as
        // UTF-8: U+00E9 becomes the two bytes C3 A9.
        f.Dialogs.AnswerOpenFile(QStringLiteral(u"/opt/\u00E9diteur/bin/edit"));
        auto* button = Child<QPushButton>(f.Form, "btn2");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.Form.GetExternalEditor(), std::string("/usr/bin/old"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.Form.GetExternalEditor(), std::string("/opt/\xC3\xA9"
                                                         "diteur/bin/edit"));
        const auto calls = f.Dialogs.CallsOf(TDialogKind::OpenFileName);
        QCOMPARE(calls.size(), std::size_t(2));
        QCOMPARE(calls[0].Filter, QString());
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // With the default list and "Enable" checked, OK unregisters ini.
    void okWithDefaultList() {
        TFixture f;
        // Registered beforehand, since otherwise there would be no value to empty and no
        // Applications key to remove.
        Register(f.Store, {"ini"});
        f.Walk(ListOf({"ini=0"}), true);
        QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kEmptied);
        QVERIFY(!TRegistry(f.Store).RegKeyExists(kAppKey));
    }

    // With "Enable" unchecked, every listed extension is unregistered, checked or not.
    void okWithEnableUncheckedUnregistersAll() {
        TFixture f;
        Register(f.Store, {"ini", "txt"});
        // Both lines are checked, so only the unchecked "Enable" box can be the reason that they
        // are unregistered.
        f.Walk(ListOf({"ini=-1", "txt=-1"}), false);
        QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kEmptied);
        QCOMPARE(StoreValues(f.Store, kFileExts + "txt"), kEmptied);
        QVERIFY(!TRegistry(f.Store).RegKeyExists(kAppKey));
    }

    // The walk goes in list order: the last extension decides whether the shared
    // Applications key stays.
    void okWalksInListOrder() {
        {
            TFixture f;
            Register(f.Store, {"txt"});
            // Registering ini creates the Applications key, then unregistering txt removes it
            // again, although ini still names the program.
            f.Walk(ListOf({"ini=-1", "txt=0"}), true);
            QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kNamesProgram);
            QCOMPARE(StoreValues(f.Store, kFileExts + "txt"), kEmptied);
            QVERIFY(!TRegistry(f.Store).RegKeyExists(kAppKey));
        }
        {
            TFixture f;
            Register(f.Store, {"txt"});
            // The same two lines the other way round: the key is removed with txt and created
            // again with ini, so it is there at the end.
            f.Walk(ListOf({"txt=0", "ini=-1"}), true);
            QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kNamesProgram);
            QCOMPARE(StoreValues(f.Store, kFileExts + "txt"), kEmptied);
            QVERIFY(TRegistry(f.Store).RegKeyExists(kAppKey));
        }
    }

    // Captions go to Associate exactly as typed, blanks included.
    void okPassesCaptionsAsTyped() {
        TFixture f;
        f.Walk(ListOf({" ini =-1"}), true);
        QCOMPARE(StoreValues(f.Store, kFileExts + " ini "), kNamesProgram);
        // The key without blanks must not exist, or the caption was trimmed somewhere on the way.
        QVERIFY(StoreValues(f.Store, kFileExts + "ini").empty());
    }

    // OK without any change still runs the walk.
    void okWithoutChangesStillWalks() {
        TFixture f;
        f.Walk(ListOf({"ini=-1"}), true);
        QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kNamesProgram);
    }

    // A registry error ends the walk at that extension, is shown once, and the dialog still
    // closes with OK.
    void registryErrorEndsTheWalk() {
        TFixture f;
        // Everything ini needs exists beforehand, and the keys of big and cfg too, so that
        // only setting a new value makes the store grow.
        Register(f.Store, {"ini"});
        {
            // The inner block ends the registry object before the store's size is measured.
            TRegistry registry(f.Store);
            QVERIFY(registry.OpenRegKey(kFileExts + "big", true));
            QVERIFY(registry.OpenRegKey(kFileExts + "cfg", true));
        }
        // Taken after all the preparation, because the limit below is set relative to this size.
        const auto before = std::filesystem::file_size(f.Store);
        // The line that one new value adds to the store is 32 bytes long, and half of it, 16
        // bytes, is the spare room. Writing ini's value again does not make the file grow and
        // fits; adding the value for big needs 32 bytes and does not.
        const std::string valueLine = "value \"Application\" \"DazIrever\"\n";
        // Room for rewriting what exists, not for one more value: big fails, and cfg would
        // fail too (a second error box) if the walk went on.
        TFileSizeLimit limit(before + valueLine.size() / 2);
        f.Walk(ListOf({"ini=-1", "big=-1", "cfg=-1"}), true);
        QCOMPARE(StoreValues(f.Store, kFileExts + "ini"), kNamesProgram);
        // The failed write leaves no value behind for big, and the key itself was created above,
        // so an empty result here is about the value alone.
        QVERIFY(StoreValues(f.Store, kFileExts + "big").empty());
        QVERIFY(StoreValues(f.Store, kFileExts + "cfg").empty());
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        // One box only: a second would mean that the walk went on to cfg after the failure.
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].Text, QStringLiteral("Failed to set data for 'Application'"));
        QCOMPARE(errors[0].Caption, CurrentApplicationTitle());
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }
};

// Provides main, creates the application object that widgets need and runs the slots. The moc file
// has to be included below because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(OptionsFormTest)
#include "OptionsFormTest.moc"

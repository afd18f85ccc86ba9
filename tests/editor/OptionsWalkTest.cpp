// The Options command of the real window: the dialog filled from the settings, OK assigning
// them, applying the font at once and marking them for the write at close, Cancel changing
// nothing, and the association walk through the fixture's own registry store.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "FileWrites.h"
#include "WindowDriver.h"
#include "base/TextRules.h"
#include "editor/ValueListEditor.h"
#include "platform/qt/Application.h"
#include "support/ListEntries.h"
#include "support/RegistryStoreFile.h"

namespace {

// These keys and values are written exactly as the lines of the store's text file, so the checks
// compare whole lines and need no parser.
const std::string kAppKey = R"(key "SOFTWARE" "Classes" "Applications" "DazIrever")";
// Built from kAppKey, which must stay defined above it: objects at namespace scope in one file are
// initialised in the order they are written.
const std::string kCommandKey = kAppKey + R"( "shell" "open" "command")";
// In a raw string the backslashes are real characters. The store escapes quotes inside a value, so
// this line stands for the command "/opt/dazirever/DazIrever" "%1", with both parts quoted.
const std::string kCommandValue = R"(value "" "\"/opt/dazirever/DazIrever\" \"%1\"")";
const std::string kNamed = R"(value "Application" "DazIrever")";
// What unregistering leaves of an extension that was registered: its key stays with an emptied
// value. An extension that never had a key gets none, which the tests check with HasKey instead.
const std::string kEmptied = R"(value "Application" "")";

// Takes the extension without its dot, which the raw string supplies: "ini" gives a key line
// ending in "FileExts" ".ini".
std::string ExtKey(const std::string& ext) {
    return R"(key "Software" "Microsoft" "Windows" "CurrentVersion" "Explorer" "FileExts" ".)" +
           ext + "\"";
}

using TLines = std::vector<std::string>;

// The settings of the store, one text, to see that nothing changed.
std::string Settings() {
    // Reads the global IniOptions, so it can be called only while that is set; the tests call it
    // after Start. A capital letter means the option is on, a small one off: "blEk" is only
    // EnableAssociate on. HashComments is not part of the text and is checked in its own test.
    const TIniOptions& o = *IniOptions;
    std::string text = o.FontName + "|" + std::to_string(o.FontSize) + "|" +
                       (o.Backup ? "B" : "b") + (o.LoadLastFile ? "L" : "l") +
                       (o.EnableAssociate ? "E" : "e") + (o.KeepLayout ? "K" : "k") + "|" +
                       o.ExternalEditor + "|";
    for (const std::string& line : Entries(o.AssociateList))
        text += line + ";";
    return text;
}

// Finds a control anywhere below the dialog, tab pages included, by object name and type. T may be
// a base class, as with QAbstractSpinBox, because findChild also matches derived types. A missing
// control ends the whole run through qFatal: there would be nothing to refer to, and QVERIFY
// cannot be used in a function that returns a value.
template <typename T>
T& Child(QDialog& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QLatin1String(name));
    if (!found) qFatal("the dialog has no %s", name);
    return *found;
}

// Replaces the text of an edit by key events, so the control reacts as it does to a user. Only
// line edits and spin boxes are selected first; in another kind of widget the keys would go in
// beside the old text.
void TypeInto(QWidget& edit, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(&edit)) line->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&edit)) spin->selectAll();
    // keyClicks with an empty text sends no key at all and would leave the old text standing, so
    // clearing needs a Delete on the selection.
    if (text.isEmpty()) {
        QTest::keyClick(&edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(&edit, text);
    }
}

}  // namespace

// Each test builds its own fixture, writes Options.ini or the registry store before Start where it
// needs them, and works the dialog from a script that runs while the dialog is open. Results are
// mostly checked after the dialog has closed, first in IniOptions and the window, then in the
// files once the window is closed too.
class OptionsWalkTest : public QObject {
    Q_OBJECT

    // Opens the Options dialog through the toolbar button; script acts inside it.
    static void RunOptions(TEditorFixture& f, TScriptedDialogs::TModalScript script) {
        // The script has to be queued before the click: the click opens a modal dialog and returns
        // only after it has closed. For the same reason the script must close the dialog itself,
        // by a button, Esc or close().
        f.Dialogs.AnswerModal(std::move(script));
        TWindowDriver(*f.Window).Click(TWindowDriver(*f.Window).Button("btnOption"));
    }

private slots:
    // Qt Test runs the test once for each row, so both ways into the dialog must give the same
    // contents.
    void dialogIsFilledFromTheSettings_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("toolbar button") << false;
        QTest::newRow("Help menu") << true;
    }
    void dialogIsFilledFromTheSettings() {
        QFETCH(bool, fromMenu);
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        // The association marks are deliberately written in different forms: -1 and true are on, 0
        // is off.
        f.Write("Options.ini",
                "[Options]\nFontSize=13\nFontName=Courier New\nBackup=0\nLoadLastFile=1\n"
                "EnableAssociate=0\nExternalEditor=/usr/bin/vi\nKeepLayout=1\n"
                "[Associate List]\nini=-1\ntxt=0\nTXT=true\n");
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        const std::string before = Settings();
        // The script only collects, and the comparison waits until the dialog is gone. A failing
        // QCOMPARE inside the lambda would return from the lambda alone, before Cancel is clicked,
        // and the test would go on.
        QStringList seen;
        f.Dialogs.AnswerModal([&seen](QDialog& dialog) {
            // The order here must match the expected list below. Check boxes become "1" or "0",
            // and the last entry before the extensions is the title of the tab shown first.
            seen << Child<QLineEdit>(dialog, "edtFontName").text()
                 << Child<QAbstractSpinBox>(dialog, "seFontSize").text()
                 << QString::number(Child<QCheckBox>(dialog, "chkBackup").isChecked())
                 << QString::number(Child<QCheckBox>(dialog, "chkKeepLayout").isChecked())
                 << QString::number(Child<QCheckBox>(dialog, "chkLoadLastFile").isChecked())
                 << QString::number(Child<QCheckBox>(dialog, "chkAssociate").isChecked())
                 << Child<QLineEdit>(dialog, "edt1").text()
                 << Child<QTabWidget>(dialog, "PageControl1")
                        .tabText(Child<QTabWidget>(dialog, "PageControl1").currentIndex());
            auto& list = Child<QTableWidget>(dialog, "lv1");
            for (int row = 0; row < list.rowCount(); ++row) {
                // One entry per row, the extension followed by its mark: "ini+" is checked, "txt-"
                // is not.
                seen << list.item(row, 0)->text() +
                            (list.item(row, 0)->checkState() == Qt::Checked ? "+" : "-");
            }
            Child<QAbstractButton>(dialog, "btnCancelBtn").click();
        });
        if (fromMenu) {
            ui.Action("MenuItem7").trigger();
        } else {
            ui.Click(ui.Button("btnOption"));
        }
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowModal)[0].FormName, QString("frmOption"));
        // Two lines of one extension in different letter case both take the first one's mark.
        QCOMPARE(seen, QStringList({"Courier New", "13", "0", "1", "1", "0", "/usr/bin/vi", "Setup",
                                    "ini+", "txt-", "TXT-"}));
        QCOMPARE(Settings(), before);
        // Set up just before the close, so that it sees a write made at that point; none is
        // expected, because Cancel leaves the settings unmarked.
        TFileWrites writes(f.Dir(), "Options.ini");
        QVERIFY(w.close());
        QCOMPARE(writes.Count(), 0);
        // The store file does not even come into being, which shows that Cancel started no
        // association walk.
        QVERIFY(!std::filesystem::exists(f.File("registry.txt")));
    }

    void anAssociateLineThatIsNoBooleanKeepsTheDialogClosed_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("word") << "ini=maybe"
                              << "'maybe' is not a valid boolean value.";
        // A line without an equals sign has an empty value, so the message quotes nothing between
        // its marks.
        QTest::newRow("no equals sign") << "ini"
                                        << "'' is not a valid boolean value.";
    }
    void anAssociateLineThatIsNoBooleanKeepsTheDialogClosed() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        f.Write("Options.ini",
                "[Options]\nFontSize=13\n[Associate List]\n" + line.toStdString() + "\n");
        TfrmDazIrever& w = f.Start();
        const std::string before = Settings();
        // Clicked directly and not through RunOptions, because no dialog is expected and a queued
        // script would find nothing to answer.
        TWindowDriver(w).Click(TWindowDriver(w).Button("btnOption"));
        QVERIFY(f.Dialogs.CallsOf(TDialogKind::ShowModal).empty());
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        // Checked before errors[0] is used: a failing QCOMPARE leaves the test, so the index is
        // not reached with an empty list.
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, message);
        QCOMPARE(errors[0].Caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(Settings(), before);
        TFileWrites writes(f.Dir(), "Options.ini");
        QVERIFY(w.close());
        QCOMPARE(writes.Count(), 0);
    }

    // No Options.ini is written first, so the test starts from the default settings and the file
    // can appear only through the write at close.
    void okAssignsAppliesTheFontAndWritesOnlyAtClose() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        const std::string store = f.File("registry.txt");
        // Both flags start with the opposite of what is expected, so the test fails if the script
        // never gets as far as setting them.
        bool defaultAfterAdd = true;
        bool defaultAfterEdit = false;
        RunOptions(f, [&](QDialog& dialog) {
            TypeInto(Child<QLineEdit>(dialog, "edtFontName"), "Walk Face");
            TypeInto(Child<QAbstractSpinBox>(dialog, "seFontSize"), "15");
            // A click toggles the box. These three options are on by default, so one click each
            // turns them off.
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkBackup"), Qt::LeftButton);
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkKeepLayout"), Qt::LeftButton);
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkLoadLastFile"), Qt::LeftButton);
            TypeInto(Child<QLineEdit>(dialog, "edt1"), "/usr/bin/editor");
            Child<QTabWidget>(dialog, "PageControl1").setCurrentIndex(1);
            auto& list = Child<QTableWidget>(dialog, "lv1");
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnAdd"), Qt::LeftButton);
            // While the new row's caption is being edited, OK must not be the default button, or
            // Return in the editor could also press OK and close the dialog. It becomes the
            // default again once the edit is committed.
            defaultAfterAdd = Child<QPushButton>(dialog, "btnOKBtn").isDefault();
            QLineEdit* editor = list.findChild<QLineEdit*>();
            if (!editor) qFatal("Add opened no caption editor");
            QTest::keyClicks(editor, "txt");
            QTest::keyClick(editor, Qt::Key_Return);
            // The view commits a confirmed edit from its event queue.
            QCoreApplication::processEvents();
            defaultAfterEdit = Child<QPushButton>(dialog, "btnOKBtn").isDefault();
            // Row 0 is the default "ini" and row 1 the one just added. Its mark is what ends up as
            // "txt=-1" in the list.
            list.item(1, 0)->setCheckState(Qt::Checked);
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QVERIFY(!defaultAfterAdd);
        QVERIFY(defaultAfterEdit);

        // Small b, l and k are the three boxes clicked off, capital E is the association switch
        // left on. The list holds the untouched default "ini=0" and the added "txt=-1".
        QCOMPARE(Settings(), std::string("Walk Face|15|blEk|/usr/bin/editor|ini=0;txt=-1;"));
        // The three controls have different types, so they are cast to one common type for the
        // list.
        for (QWidget* control :
             {static_cast<QWidget*>(&ui.Sections()), static_cast<QWidget*>(&ui.Grid()),
              static_cast<QWidget*>(&ui.Memo())}) {
            // QFont::family() returns the name that was asked for, not the face the system found
            // for it, so the invented name works without such a font being installed.
            QCOMPARE(control->font().family(), QString("Walk Face"));
            QCOMPARE(control->font().pointSize(), 15);
        }
        // The walk: ini unregistered (its key did not exist), then txt registered.
        QCOMPARE(ValuesOf(store, kCommandKey), TLines({kCommandValue}));
        QCOMPARE(ValuesOf(store, ExtKey("txt")), TLines({kNamed}));
        QVERIFY(!HasKey(store, ExtKey("ini")));
        // OK has only marked the settings by now; the file must not exist until the window closes.
        QVERIFY(!std::filesystem::exists(f.File("Options.ini")));

        QVERIFY(w.close());
        // Compares the whole file, so the order of the keys, the CRLF line ends and the closing
        // blank line all count. HashComments is off and does not appear; the next test finds it in
        // the file once it is on.
        QCOMPARE(ReadBytes(f.File("Options.ini")),
                 std::string("[Options]\r\nFontSize=15\r\nFontName=Walk Face\r\n"
                             "ExternalEditor=/usr/bin/editor\r\nBackup=0\r\nLoadLastFile=0\r\n"
                             "EnableAssociate=1\r\nKeepLayout=0\r\n\r\n"));
    }

    // "Lines starting with # are comments": stored, and the open file (nothing unsaved) is
    // read again with the rule, so a commented-out setting no longer shows as a key: it shows
    // greyed at its place, as the setting it would be.
    void hashCommentsApplyToTheOpenFile() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        const std::string path = f.Write("my.cnf", "[mysqld]\n# port = 3306\nport=3307\n");
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        // Without the rule, "# port" is an ordinary key, and the grid shows it without the spaces
        // around the equals sign.
        QCOMPARE(ui.GridLines(), std::vector<std::string>({"# port=3306", "port=3307"}));
        RunOptions(f, [](QDialog& dialog) {
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkHashComments"), Qt::LeftButton);
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QVERIFY(IniOptions->HashComments);
        // With the rule on, the line is kept as it was written, spaces included, which tells it
        // apart from the key shown before.
        QCOMPARE(ui.GridLines(), std::vector<std::string>({"# port = 3306", "port=3307"}));
        const auto& grid = *w.findChild<TValueListEditor*>("vlValues");
        // Cells takes column, then row, with the first row numbered 1, while the model's rows
        // below start at 0. Both address the commented-out line here. A foreground colour is set
        // only for the greyed row; the live port=3307 has none.
        QCOMPARE(grid.Cells(0, 1), std::string("port"));
        QVERIFY(grid.model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        QVERIFY(!grid.model()->index(1, 0).data(Qt::ForegroundRole).isValid());
        // Reading the file again under the new rule must not count as an edit, or closing would
        // meet unsaved changes.
        QVERIFY(!w.Modified());
        QVERIFY(w.close());
        // The line ends on both sides make sure that a complete line is found and not a part of a
        // longer one.
        QVERIFY(ReadBytes(f.File("Options.ini")).find("\r\nHashComments=1\r\n") !=
                std::string::npos);
    }

    // With "Keep comments and layout" off, a file with comment and blank lines gets a notice
    // above the grid, once; "Keep them" turns the option on, and the save keeps them.
    void theEditorsFormatNoticeOffersToKeepComments() {
        TEditorFixture f;
        f.EditorFormat = false;
        f.Write("Options.ini", "[Options]\nKeepLayout=0\n");
        // The three lines the notice counts are "; top", the blank line after it and "; the
        // limit".
        const std::string path =
            f.Write("php.ini", "; top\n\n[PHP]\n; the limit\nmemory_limit = 128M\n");
        const std::string plain = f.Write("plain.ini", "[A]\nk=v\n");
        TfrmDazIrever& w = f.Start({path});
        QFrame& bar = *w.findChild<QFrame*>("pnlLayoutNotice");
        QPushButton& keep = *bar.findChild<QPushButton*>("btnKeepLayout");
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.findChild<QLabel*>("lblNotice")->text(),
                 QString("Saving in the editor's format drops this file's 3 comment and blank "
                         "lines."));
        // Esc on the focused button puts the notice away without accepting its offer, so
        // KeepLayout stays off.
        keep.setFocus();
        QTest::keyClick(&keep, Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        QVERIFY(!IniOptions->KeepLayout);
        // A file without comment or blank lines shows no notice. Opening the first file again
        // brings it back, so Esc dismissed it for that opening only.
        w.OpenFile(plain);
        QVERIFY(!bar.isVisible());
        w.OpenFile(path);
        QVERIFY(bar.isVisible());
        QTest::mouseClick(&keep, Qt::LeftButton);
        QVERIFY(!bar.isVisible());
        QVERIFY(IniOptions->KeepLayout);
        QVERIFY(w.close());
        QVERIFY(ReadBytes(f.File("Options.ini")).find("KeepLayout=1") != std::string::npos);
    }

    void okWithoutChangesStillWalksAndMarksTheSettings() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        const std::string store = f.File("registry.txt");
        // Registers ini beforehand in the same store file the window uses, so that the
        // unregistering done by the walk leaves something to see.
        TAssociation("/opt/dazirever/DazIrever", store).Associate("ini", true);
        QCOMPARE(ValuesOf(store, ExtKey("ini")), TLines({kNamed}));
        TfrmDazIrever& w = f.Start();
        const std::string before = Settings();
        RunOptions(f, [](QDialog& dialog) {
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QCOMPARE(Settings(), before);
        // The default list "ini=0" with Enable checked unregisters ini.
        QCOMPARE(ValuesOf(store, ExtKey("ini")), TLines({kEmptied}));
        // ini was the only registered extension, and the application's own key goes along with it.
        QVERIFY(!HasKey(store, kAppKey));
        TFileWrites writes(f.Dir(), "Options.ini");
        QVERIFY(w.close());
        // Counting starts after OK, and one write still comes at close: OK marks the settings even
        // when they are equal to the old ones.
        QCOMPARE(writes.Count(), 1);
    }

    void enableUncheckedUnregistersEveryExtension() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        const std::string store = f.File("registry.txt");
        TAssociation association("/opt/dazirever/DazIrever", store);
        association.Associate("ini", true);
        association.Associate("txt", true);
        // Both extensions are marked on, in two spellings, but EnableAssociate=0 outranks the
        // marks and the walk unregisters them all.
        f.Write("Options.ini", "[Options]\nEnableAssociate=0\n[Associate List]\nini=-1\ntxt=1\n");
        f.Start();
        RunOptions(f, [](QDialog& dialog) {
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QCOMPARE(ValuesOf(store, ExtKey("ini")), TLines({kEmptied}));
        QCOMPARE(ValuesOf(store, ExtKey("txt")), TLines({kEmptied}));
        QVERIFY(!HasKey(store, kAppKey));
        // The marks survive in the list for the next time the switch is turned on. Only the
        // spelling changes: the "1" read for txt comes back from the dialog as "-1".
        QCOMPARE(Entries(IniOptions->AssociateList), TLines({"ini=-1", "txt=-1"}));
    }

    void cancelEscOrTheFrameChangeNothing_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"Cancel", "Esc", "close button"})
            QTest::newRow(how) << how;
    }
    void cancelEscOrTheFrameChangeNothing() {
        QFETCH(QString, how);
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        f.Write("Options.ini", "[Options]\nFontName=First Face\nFontSize=12\n");
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        const std::string before = Settings();
        // Makes changes on both tab pages before leaving, so each way out has something to
        // discard. The script takes its own copy of how.
        RunOptions(f, [how](QDialog& dialog) {
            TypeInto(Child<QLineEdit>(dialog, "edtFontName"), "Other Face");
            TypeInto(Child<QAbstractSpinBox>(dialog, "seFontSize"), "30");
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkBackup"), Qt::LeftButton);
            Child<QTabWidget>(dialog, "PageControl1").setCurrentIndex(1);
            QTest::mouseClick(&Child<QCheckBox>(dialog, "chkAssociate"), Qt::LeftButton);
            if (how == "Cancel") {
                QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnCancelBtn"), Qt::LeftButton);
            } else if (how == "Esc") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                // QWidget::close() sends the same close event as the button in the window frame.
                dialog.close();
            }
        });
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(Settings(), before);
        // The control is checked as well as the settings, so a font applied while the dialog was
        // still open would be noticed.
        QCOMPARE(ui.Sections().font().family(), QString("First Face"));
        QCOMPARE(ui.Sections().font().pointSize(), 12);
        QVERIFY(!std::filesystem::exists(f.File("registry.txt")));
        TFileWrites writes(f.Dir(), "Options.ini");
        QVERIFY(w.close());
        QCOMPARE(writes.Count(), 0);
    }

    // An empty face name keeps the face; a size of 0 cannot be drawn, so the size stays too.
    void clearedNameAndSizeKeepTheFont() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        f.Write("Options.ini", "[Options]\nFontName=First Face\nFontSize=12\n");
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        RunOptions(f, [](QDialog& dialog) {
            TypeInto(Child<QLineEdit>(dialog, "edtFontName"), "");
            // The emptied spin box counts as 0, as the stored FontSize shows below.
            TypeInto(Child<QAbstractSpinBox>(dialog, "seFontSize"), "");
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        // Settings and controls part here: the empty name and the 0 are stored as entered, while
        // the grid goes on with First Face at 12 points.
        QCOMPARE(IniOptions->FontName, std::string());
        QCOMPARE(IniOptions->FontSize, 0);
        QCOMPARE(ui.Grid().font().family(), QString("First Face"));
        QCOMPARE(ui.Grid().font().pointSize(), 12);
        QVERIFY(w.close());
        TMemIniFile options(f.File("Options.ini"));
        // The "?" is returned only for a missing key, so these checks tell a stored empty name
        // from one that was not written.
        QCOMPARE(options.GetString("Options", "FontSize", "?"), std::string("0"));
        QCOMPARE(options.GetString("Options", "FontName", "?"), std::string());
    }

    void fontDialogOpensOnItsOwnFont() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        f.Write("Options.ini", "[Options]\nFontName=First Face\nFontSize=12\n");
        TfrmDazIrever& w = f.Start();
        // Queued before the Options dialog opens, because the font dialog appears inside its
        // script, when btn1 is clicked. The 17 is a size in points.
        f.Dialogs.AnswerFont(QFont("Chosen Face", 17));
        RunOptions(f, [](QDialog& dialog) {
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btn1"), Qt::LeftButton);
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const auto fonts = f.Dialogs.CallsOf(TDialogKind::ChooseFont);
        QCOMPARE(fonts.size(), std::size_t{1});
        // The font dialog is offered a font sized in pixels and of another face, not the First
        // Face at 12 points from the settings. What the user picks still goes through the dialog's
        // fields to the settings and the panes.
        QCOMPARE(fonts[0].Font.pixelSize(), 11);
        QVERIFY(fonts[0].Font.family() != QString("First Face"));
        QCOMPARE(IniOptions->FontName, std::string("Chosen Face"));
        QCOMPARE(IniOptions->FontSize, 17);
        QCOMPARE(TWindowDriver(w).Memo().font().family(), QString("Chosen Face"));
    }

    // A registry failure ends the walk with an error box; the dialog still closes with OK.
    void aRegistryErrorIsReportedAndOkStillApplies() {
        TEditorFixture f;
        f.EditorFormat = false;  // the settings as Options.ini gives them
        // The file exists but does not hold the store's format, so the walk fails when it uses it.
        const std::string store = f.Write("registry.txt", "not a registry store\n");
        TfrmDazIrever& w = f.Start();
        RunOptions(f, [](QDialog& dialog) {
            TypeInto(Child<QAbstractSpinBox>(dialog, "seFontSize"), "16");
            QTest::mouseClick(&Child<QAbstractButton>(dialog, "btnOKBtn"), Qt::LeftButton);
        });
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // The default list has the one entry "ini=0", and its failure gives exactly one box.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{1});
        QCOMPARE(IniOptions->FontSize, 16);
        // The unreadable store must be left byte for byte as it was and not be replaced by a new
        // one.
        QCOMPARE(ReadBytes(store), std::string("not a registry store\n"));
        QVERIFY(w.close());
        QCOMPARE(TMemIniFile(f.File("Options.ini")).GetString("Options", "FontSize", ""),
                 std::string("16"));
    }
};

// Creates the application object and runs the private slots as tests. The class is declared in a
// .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(OptionsWalkTest)
#include "OptionsWalkTest.moc"

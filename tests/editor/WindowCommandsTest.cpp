// The main window's commands as a user reaches them: the toolbar and the menus with their
// captions, shortcuts and pictures, the routing of shortcut keys by the focused control, the
// standard edit commands, the external editor, the About box, the layout and the editor font.

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "forms/AboutForm.h"
#include "resources/Images.h"
#include "support/RecordingShell.h"

namespace {

// Section A has two entries and section B has one. The tests below count on this: two section
// captions, k in grid row 1 and name in grid row 2, with the values in column 1, so cell (1, 2)
// holds "alpha".
const std::string kA = "[A]\nk=1\nname=alpha\n[B]\nx=y\n";

// A picture that shows something: some opaque pixels and more than one colour.
bool ShowsAPicture(const QIcon& icon) {
    if (icon.isNull()) return false;
    // The conversion gives straight alpha values whatever format the pixmap was in, so the alpha
    // test and the colour set work on the same kind of pixel.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    bool opaque = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 0) opaque = true;
            // A transparent pixel goes into the set as well. A one-colour glyph on a transparent
            // ground therefore gives two values and passes, while a square filled with a single
            // colour gives one and fails.
            colours.insert(pixel);
        }
    }
    return opaque && colours.size() > 1;
}

// Compares the rendered pixels at 16 by 16, not the icon objects, so an icon loaded separately
// still matches. Two icons that render nothing would compare equal too, which is why callers check
// ShowsAPicture first.
bool SamePicture(const QIcon& icon, int index) {
    return icon.pixmap(16, 16).toImage() == ImageListIcon(index).pixmap(16, 16).toImage();
}

// One expected menu or toolbar entry: "-" for a separator.
struct TItem {
    // Compared character for character, the "&" of the access key included.
    const char* Caption;
    // Text that QKeySequence parses. An empty string gives an empty sequence, so such an entry
    // must have no shortcut at all.
    const char* Shortcut;
    // Index into the image list. A negative value demands that the action has no icon; it does not
    // merely skip the check.
    int Image;
};

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests that need a window build their own TEditorFixture, write their
// files, call Start with the command line arguments and then act through TWindowDriver. Answers to
// dialogs are queued before the key or click that opens the dialog. What the program asked or
// launched is read back afterwards from f.Dialogs and f.Shell.
class WindowCommandsTest : public QObject {
    Q_OBJECT

    // The items that document undo adds to the designed menu and toolbar left out.
    static QList<QAction*> WithoutUndoCommands(QList<QAction*> actions) {
        // The list came in by value, so the menu or toolbar keeps its actions. Both separator
        // names are listed because the same helper serves the Edit menu and the toolbar.
        actions.removeIf([](const QAction* action) {
            const QString name = action->objectName();
            return name == "mniUndoSeparator" || name == "btnUndoSeparator" ||
                   name == "actUndoChange" || name == "actRedoChange";
        });
        return actions;
    }

    // Walks both lists in step, so order counts as much as content. A failing check leaves only
    // this helper: the failure is recorded and the calling test goes on with its next line.
    static void VerifyItems(const QList<QAction*>& actions, const std::vector<TItem>& expected) {
        // The sizes must agree before the loop, which indexes actions by positions taken from
        // expected.
        QCOMPARE(actions.size(), static_cast<qsizetype>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QAction* action = actions[static_cast<qsizetype>(i)];
            const TItem& item = expected[i];
            if (QString(item.Caption) == "-") {
                QVERIFY2(action->isSeparator(), item.Caption);
                // For a separator the shortcut and image in the row are fillers and are not
                // compared.
                continue;
            }
            QCOMPARE(action->text(), QString(item.Caption));
            QCOMPARE(action->shortcut(), QKeySequence(QString(item.Shortcut)));
            if (item.Image < 0) {
                QVERIFY2(action->icon().isNull(), item.Caption);
            } else {
                // Checked before SamePicture, because a blank icon would equal a blank entry of
                // the image list.
                QVERIFY2(ShowsAPicture(action->icon()), item.Caption);
                QVERIFY2(SamePicture(action->icon(), item.Image), item.Caption);
            }
        }
    }

    // The next widget after widget in the tab order that takes the focus by Tab.
    static QWidget* NextTabStop(QWidget& widget) {
        // The focus chain is a ring that also holds widgets which take no focus, so the search
        // steps over those. If it comes round to the start, the widget itself is returned.
        QWidget* next = widget.nextInFocusChain();
        // Only the focus policy is asked, not visibility. That lets windowLayoutAsDesigned check
        // the order around the memo while the memo is hidden.
        while (next != &widget && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    }

    // The tooltip the button shows when the pointer rests on it; empty when it shows none.
    static QString ToolTipOf(QWidget& button) {
        const QPoint at = button.mapToGlobal(button.rect().center());
        const QString none = "(no tooltip)";
        // A known text is put up first. A button with a tooltip replaces it when the help event
        // arrives, while a button without one leaves it standing, so the two cases can be told
        // apart afterwards.
        QToolTip::showText(at, none, &button);
        QHelpEvent help(QEvent::ToolTip, button.rect().center(), at);
        // sendEvent delivers at once, so the text can be read on the next line without waiting for
        // the hover delay.
        QApplication::sendEvent(&button, &help);
        const QString text = QToolTip::text();
        // The placeholder still showing means the button had nothing to say, which is reported as
        // an empty string to match the empty Tip in the tables.
        return text == none ? QString() : text;
    }

private slots:
    void everyImageOfTheListShowsAPicture() {
        // The index is passed as the message, so a failure names the picture that is blank.
        for (int i = 0; i < kImageListCount; ++i)
            QVERIFY2(ShowsAPicture(ImageListIcon(i)), qPrintable(QString::number(i)));
    }

    void toolbarButtonsInOrder() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        auto& toolbar = ui.Get<QToolBar>("tlb1");
        QCOMPARE(toolbar.height(), 29);
        struct TButton {
            const char* Name;
            // Index into the image list, or -1 for a separator.
            int Image;
            // The tooltip a user would see; empty means that none may appear, not that it goes
            // unchecked.
            const char* Tip;
        };
        const std::vector<TButton> expected = {
            {"btnNewDoc", 16, "New"},
            {"btnOpen", 7, "Open"},
            {"btnSave", 8, "Save"},
            {"btn5", -1, ""},
            {"btnCopy", 23, "Copy"},
            {"btn9", 22, "Cut"},
            {"btn10", 24, "Paste"},
            {"btn8", -1, ""},
            {"btn2", 19, "Find"},
            {"btn3", 20, "Find Next"},
            {"btnSearchReplace", 21, "Replace"},
            {"btn7", -1, ""},
            {"btnOption", 4, ""},
            {"btnSwitchEditor", 13, ""},
            {"ToolButton1", 27, ""},
            {"ToolButton2", -1, ""},
            {"btn1", 12, "Close"},
        };
        // Undo Change and Redo Change follow at the end, after a separator (UndoTest).
        const QList<QAction*> actions = WithoutUndoCommands(toolbar.actions());
        // Guards the indexing below, as in VerifyItems.
        QCOMPARE(actions.size(), static_cast<qsizetype>(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            const TButton& button = expected[i];
            if (button.Image < 0) {
                // A separator has no tool button behind it, so its name is looked up on the
                // action. For real buttons the name is looked up on the widget.
                QVERIFY2(action->isSeparator(), button.Name);
                QCOMPARE(action->objectName(), QString(button.Name));
                continue;
            }
            // widgetForAction returns a plain QWidget, and the cast gives null if that is not a
            // QToolButton. The next line stops the test before the pointer is used.
            auto* widget = qobject_cast<QToolButton*>(toolbar.widgetForAction(action));
            QVERIFY2(widget, button.Name);
            QCOMPARE(widget->objectName(), QString(button.Name));
            QCOMPARE(widget->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QVERIFY2(ShowsAPicture(widget->icon()), button.Name);
            QVERIFY2(SamePicture(widget->icon(), button.Image), button.Name);
            QVERIFY2(widget->isVisible(), button.Name);
            // Goes through a real help event rather than the toolTip property, so what is compared
            // is what appears on screen.
            QCOMPARE(ToolTipOf(*widget), QString(button.Tip));
        }
        // The captions of the buttons without a command, kept but not displayed.
        QCOMPARE(ui.Button("btnOption").defaultAction()->text(), QString("Options..."));
        QCOMPARE(ui.Button("btnSwitchEditor").defaultAction()->text(), QString("Switch Editor"));
        QCOMPARE(ui.Button("btn1").defaultAction()->text(), QString("Close"));
    }

    void mainMenuAsDesigned() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        QStringList titles;
        for (QAction* menu : ui.Get<QMenuBar>("mm1").actions())
            titles << menu->text();
        // The letter after "&" is the access key, so History opens with S and not with H.
        QCOMPARE(titles, QStringList({"&File", "&Edit", "Hi&story", "&Help"}));
        VerifyItems(ui.Menu("MenuItem1").actions(), {{"New", "Ctrl+N", 16},
                                                     {"Open", "Ctrl+O", 7},
                                                     {"Save", "Ctrl+S", 8},
                                                     {"-", "", -1},
                                                     {"Open with External Editor", "Ctrl+E", -1},
                                                     {"-", "", -1},
                                                     {"Close", "", 12},
                                                     {"-", "", -1},
                                                     {"Save &As...", "Ctrl+Shift+S", -1},
                                                     {"&Reload", "", -1},
                                                     {"Co&mpare With...", "", -1},
                                                     {"&Quit", "Ctrl+Q", -1}});
        // Undo Change and Redo Change follow the standard edit items (UndoTest).
        VerifyItems(WithoutUndoCommands(ui.Menu("mniEdit1").actions()),
                    {{"&Copy", "Ctrl+C", 23},
                     {"&Paste", "Ctrl+V", 24},
                     {"Cu&t", "Ctrl+X", 22},
                     {"&Undo", "Ctrl+Z", 25},
                     {"Select &All", "Ctrl+A", -1},
                     {"-", "", -1},
                     {"&Find...", "Ctrl+F", 19},
                     {"Find &Next", "F3", 20},
                     {"&Replace...", "Ctrl+R", 21},
                     {"-", "", -1},
                     {"Remove missing history", "", -1},
                     {"Switch &Editor", "Ctrl+T", 13}});
        VerifyItems(ui.Menu("MenuItem6").actions(),
                    {{"Options...", "", 4}, {"Edit Option", "", -1}, {"&About...", "", 27}});
        const QList<QAction*> edit = WithoutUndoCommands(ui.Menu("mniEdit1").actions());
        // Index 8 counts separators and assumes the undo commands are left out: Copy 0, Paste 1,
        // Cut 2, Undo 3, Select All 4, separator 5, Find 6, Find Next 7, Replace 8. Comparing
        // addresses proves that the menu shows the command object itself, so enabling or disabling
        // the command also affects the menu item.
        QCOMPARE(edit[8], &ui.Action("actSearchReplace"));
        QVERIFY(edit[8]->isVisible());
        QCOMPARE(ui.Menu("MenuItem1").actions()[0], &ui.Action("actNewDoc"));
        // The Save item stays available while the toolbar button is disabled.
        QVERIFY(!ui.Button("btnSave").isEnabled());
        // Index 2 is Save. It has to be a different action from the toolbar's, otherwise both
        // would be disabled together.
        QVERIFY(ui.Menu("MenuItem1").actions()[2]->isEnabled());
    }

    void contextMenusAsDesigned() {
        TEditorFixture f;
        const TWindowDriver ui(f.Start());
        // Both context menus claim Ins, F2 and Shift+Del. Which of them gets the key depends on
        // the focus, and keysActOnTheFocusedControl checks that.
        VerifyItems(ui.Menu("pmSections").actions(), {{"Add...", "Ins", 15},
                                                      {"Rename Section...", "F2", 9},
                                                      {"Delete Section", "Shift+Del", 17}});
        // The designed items, then Enable and Disable Entry for commented-out settings.
        VerifyItems(ui.Menu("pmSectionValues").actions(), {{"Add...", "Ins", 15},
                                                           {"Edit...", "F2", 9},
                                                           {"Delete", "Shift+Del", 17},
                                                           {"-", "", -1},
                                                           {"E&nable Entry", "Ctrl+Shift+E", -1},
                                                           {"D&isable Entry", "Ctrl+Shift+D", -1}});
    }

    void commandListAsDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("tip");
        // The command name doubles as the row's tag, so a failing row is reported under the name
        // of its command.
        const auto row = [](const char* name, const char* caption, const char* shortcut,
                            const char* category, const char* tip) {
            QTest::newRow(name) << name << caption << shortcut << category << tip;
        };
        row("actEditValue", "Edit...", "F2", "", "");
        // The command has no shortcut of its own, although an "Add..." item with Ins stands in
        // both context menus. addValueCommandDoesNothing covers what triggering it does.
        row("actAddValue", "Add...", "", "", "");
        row("actSave", "Save", "", "", "Save");
        row("actOpen", "Open", "", "", "Open");
        row("actClose", "Close", "", "", "Close");
        row("actDelete", "Delete", "Shift+Del", "", "");
        row("actOption", "Options...", "", "", "");
        row("actNewDoc", "New", "Ctrl+N", "", "New");
        row("actImportSection", "Import Section", "", "", "");
        row("actExportSection", "Export Section", "", "", "");
        row("actSearchFind", "&Find...", "Ctrl+F", "Search", "Find");
        row("actSearchFindNext", "Find &Next", "F3", "Search", "Find Next");
        row("actSearchReplace", "&Replace...", "Ctrl+R", "Search", "Replace");
        row("SearchFindFirst", "F&ind First", "", "Search", "Find First");
        row("EditCut1", "Cu&t", "Ctrl+X", "Edit", "Cut");
        row("EditCopy1", "&Copy", "Ctrl+C", "Edit", "Copy");
        row("EditPaste1", "&Paste", "Ctrl+V", "Edit", "Paste");
        row("EditSelectAll1", "Select &All", "Ctrl+A", "Edit", "Select All");
        row("EditUndo1", "&Undo", "Ctrl+Z", "Edit", "Undo");
        row("EditDelete1", "&Delete", "Del", "Edit", "Delete");
    }
    void commandListAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, category);
        QFETCH(QString, tip);
        TEditorFixture f;
        const TWindowDriver ui(f.Start());
        const QAction& action = ui.Action(qPrintable(name));
        QCOMPARE(action.text(), caption);
        // Ctrl+O, Ctrl+S and Ctrl+R are carried by the File menu items and the window.
        QCOMPARE(action.shortcut(), QKeySequence(shortcut));
        // The category is a dynamic property. A command without it yields an invalid variant,
        // whose text is empty, so the rows with an empty category pass either way.
        QCOMPARE(action.property("category").toString(), category);
        // QAction derives a tooltip from its caption when none is set, so an empty tip cannot be
        // compared and the rows without one skip the check.
        if (!tip.isEmpty()) QCOMPARE(action.toolTip(), tip);
    }

    void addValueCommandDoesNothing() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        // Triggered directly, since the command has no shortcut. The document, the grid and the
        // dialog record must all be as they were before.
        TWindowDriver(w).Action("actAddValue").trigger();
        QVERIFY(!w.Modified());
        QCOMPARE(TWindowDriver(w).GridLines(), std::vector<std::string>({"k=1", "name=alpha"}));
        QVERIFY(f.Dialogs.Calls().empty());
    }

    // Ctrl+S reaches the always enabled File menu item, with the toolbar button disabled, and
    // takes the text still open in a cell editor along.
    void ctrlSSavesWhileTheButtonIsDisabled() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        QVERIFY(!ui.Button("btnSave").isEnabled());
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        // The backup holding the original bytes proves that a save really ran, although nothing
        // had been modified.
        QCOMPARE(ReadBytes(a + ".bak"), kA);

        // Column 1 of row 2 is the value of name. The new text is typed but never confirmed with
        // Enter, so the save itself has to take it over.
        ui.ClickCell(1, 2);
        ui.Key(Qt::Key_F2);
        QVERIFY(ui.Grid().EditorMode());
        // With everything selected, typing replaces "alpha" instead of adding to it.
        ui.Grid().CellEditor()->selectAll();
        ui.Type("beta");
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.Modified());
        // A fresh TMemIniFile reads the file from disk, so this checks what was written and not
        // what the window holds in memory.
        QCOMPARE(TMemIniFile(a).GetString("A", "name", ""), std::string("beta"));
    }

    void ctrlSTakesAChangedRawTextAlong() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ui.Click(ui.Button("btnSwitchEditor"));
        ui.Memo().setFocus();
        // Moves the caret behind "name=alpha", the last line shown for section A. Return then
        // opens a new line, and "z=26" becomes a third entry of that section.
        ui.Key(Qt::Key_End, Qt::ControlModifier);
        ui.Key(Qt::Key_Return);
        ui.Type("z=26");
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.Modified());
        QCOMPARE(TMemIniFile(a).GetString("A", "z", ""), std::string("26"));
    }

    void ctrlROpensReplaceWhileItsCommandIsEnabled() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        bool replaceShown = false;
        // Queued before the key is pressed, because the dialog is answered while the command is
        // still running. The callback only notes what it saw, and the checks follow once the key
        // has been handled.
        f.Dialogs.AnswerModal([&replaceShown](QDialog& dialog) {
            replaceShown = dialog.findChild<QAbstractButton*>("rbReplace")->isChecked() &&
                           dialog.findChild<QWidget*>("edtReplace")->isVisible();
            // "alpha" occurs once in the file, as the value of name, so the walk finds something
            // to ask about. Without a match the queued Cancel would not be used.
            dialog.findChild<QLineEdit*>("edtFind")->setText("alpha");
            dialog.findChild<QAbstractButton*>("btnOk")->click();
        });
        // The walk asks at the first match; Cancel stops it with nothing replaced.
        f.Dialogs.AnswerMessage(TMsgResult::Cancel);
        ui.Key(Qt::Key_R, Qt::ControlModifier);
        // Checked first so that trouble met while answering the dialogs is printed, rather than
        // surfacing as a puzzling mismatch further down.
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QVERIFY(replaceShown);
        QCOMPARE(ui.Status(), QString("Replaced 0 occurrences in 0 entries"));
        QVERIFY(!w.Modified());

        // The untitled document cannot be searched: Ctrl+R does nothing.
        ui.Key(Qt::Key_N, Qt::ControlModifier);
        ui.Key(Qt::Key_R, Qt::ControlModifier);
        // The one call is the dialog from the first Ctrl+R. A second would mean that the shortcut
        // still worked in the untitled document.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowModal).size(), std::size_t{1});
    }

    // Ins, F2 and Shift+Del act on the control that has the focus.
    void keysActOnTheFocusedControl_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // Three controls times three keys gives nine rows.
        for (const char* focus : {"sections", "grid", "memo"}) {
            QTest::newRow(qPrintable(QString(focus) + " Ins")) << focus << int(Qt::Key_Insert);
            QTest::newRow(qPrintable(QString(focus) + " F2")) << focus << int(Qt::Key_F2);
            // The column holds one key code and has no room for a modifier, so -1 stands for
            // Shift+Del here and in the test body.
            QTest::newRow(qPrintable(QString(focus) + " Shift+Del")) << focus << -1;
        }
    }
    void keysActOnTheFocusedControl() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        if (focus == "memo") {
            ui.Click(ui.Button("btnSwitchEditor"));
            ui.Memo().setFocus();
            // Ctrl+Home and then Shift+End select the first line, "k=1", without its line break.
            ui.Key(Qt::Key_Home, Qt::ControlModifier);
            ui.Key(Qt::Key_End, Qt::ShiftModifier);
        } else if (focus == "grid") {
            ui.ClickCell(1, 1);
        } else {
            ui.ClickSection(0);
        }
        if (key == -1) {
            // Queued for all three controls, although only deleting a section asks. For the grid
            // and the memo the answer must be left over, which the last check of this test counts.
            f.Dialogs.AnswerMessage(TMsgResult::Ok);
            ui.Key(Qt::Key_Delete, Qt::ShiftModifier);
        } else {
            ui.Key(static_cast<Qt::Key>(key));
        }

        if (focus == "sections") {
            if (key == Qt::Key_Insert) {
                // The sections A and B plus the new one, whose caption is already open for typing.
                QCOMPARE(ui.Sections().Count(), 3);
                QVERIFY(ui.Sections().IsEditing());
            } else if (key == Qt::Key_F2) {
                QVERIFY(ui.Sections().IsEditing());
                ui.TypeCaption("Renamed");
                QCOMPARE(ui.SectionCaptions(), QStringList({"Renamed", "B"}));
                // The entry is found under the new name, so renaming carries the contents of the
                // section along.
                QCOMPARE(w.Document().GetString("Renamed", "name", ""), std::string("alpha"));
            } else {
                const auto boxes = f.Dialogs.CallsOf(TDialogKind::MessageBox);
                QCOMPARE(boxes.size(), std::size_t{1});
                QCOMPARE(boxes[0].Text,
                         QString("There are items in Section [A], are you sure to delete it?"));
                QCOMPARE(ui.SectionCaptions(), QStringList({"B"}));
            }
        } else if (focus == "grid") {
            if (key == Qt::Key_Insert) {
                // Row 0 is not an entry, rows 1 and 2 hold k and name, and the fourth row is the
                // new one. While it is still blank it does not count as a change to the document.
                QCOMPARE(ui.Grid().RowCount(), 4);
                QVERIFY(!w.Modified());
            } else if (key == Qt::Key_F2) {
                QVERIFY(ui.Grid().EditorMode());
            } else {
                QCOMPARE(ui.GridLines(), std::vector<std::string>({"name=alpha"}));
                // The default "gone" comes back only if k is missing from the document, as its
                // value was "1". The entry has thus left the document as well as the grid.
                QCOMPARE(w.Document().GetString("A", "k", "gone"), std::string("gone"));
                QVERIFY(w.Modified());
            }
        } else {
            if (key == -1) {
                // In a text control Shift+Del is the usual cut key. Only the selected "k=1" goes
                // and its line break stays, hence the empty first line. The section and its
                // entries are not deleted as a whole.
                QCOMPARE(ui.Memo().toPlainText(), QString("\nname=alpha"));
            } else {
                // Neither a section nor an entry is added; no caption or cell editor opens.
                QCOMPARE(ui.Sections().Count(), 2);
                QVERIFY(!ui.Sections().IsEditing());
                QVERIFY(!ui.Grid().EditorMode());
                QCOMPARE(ui.Memo().toPlainText(), QString("k=1\nname=alpha"));
                QVERIFY(!w.Modified());
            }
        }
        // Ins and F2 must not bring up a dialog in any of the three controls.
        if (key != -1) QVERIFY(f.Dialogs.Calls().empty());
        // The condition groups as (key == -1 && focus != "sections") ? 1 : 0. One answer remains
        // where Shift+Del did not ask, and none remains where it did or where no answer was
        // queued.
        QCOMPARE(f.Dialogs.PendingAnswers(), key == -1 && focus != "sections" ? 1 : 0);
    }

    void editCommandsFollowTheFocusedTextControl() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        // Gives Paste something to insert. Its state would otherwise depend on whatever the
        // clipboard held before the test.
        QApplication::clipboard()->setText("clip");
        // Builds one digit per command, in the order cut, copy, paste, select all, undo, delete.
        // "001100" thus means that only Paste and Select All are enabled.
        const auto enabled = [&ui] {
            QString states;
            for (const char* name : {"EditCut1", "EditCopy1", "EditPaste1", "EditSelectAll1",
                                     "EditUndo1", "EditDelete1"})
                states += ui.Action(name).isEnabled() ? '1' : '0';
            return states;
        };
        ui.ClickSection(0);
        // The section list is no text control, so all six commands are off even with text on the
        // clipboard.
        QCOMPARE(enabled(), QString("000000"));

        ui.Click(ui.Button("btnSwitchEditor"));
        ui.Memo().setFocus();
        // Lets events still queued after the focus change run before the states are read.
        QCoreApplication::processEvents();
        // The memo has text but no selection and no edit to take back, which leaves Paste and
        // Select All.
        QCOMPARE(enabled(), QString("001100"));
        QVERIFY(!ui.Button("btnCopy").isEnabled());
        QVERIFY(ui.Button("btn10").isEnabled());

        ui.Action("EditSelectAll1").trigger();
        QCOMPARE(enabled(), QString("111101"));
        QVERIFY(ui.Button("btnCopy").isEnabled());
        ui.Action("EditCopy1").trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("k=1\nname=alpha"));
        ui.Action("EditCut1").trigger();
        QCOMPARE(ui.Memo().toPlainText(), QString());
        // After the cut the memo is empty, so there is nothing to select or copy. Paste has the
        // cut text, and Undo has the cut to take back.
        QCOMPARE(enabled(), QString("001010"));
        ui.Action("EditUndo1").trigger();
        QCOMPARE(ui.Memo().toPlainText(), QString("k=1\nname=alpha"));
        ui.Action("EditSelectAll1").trigger();
        // Unlike Cut, Delete leaves the clipboard alone. The paste that follows therefore brings
        // back the text stored by the earlier Cut.
        ui.Action("EditDelete1").trigger();
        QCOMPARE(ui.Memo().toPlainText(), QString());
        ui.Action("EditPaste1").trigger();
        QCOMPARE(ui.Memo().toPlainText(), QString("k=1\nname=alpha"));

        // Back in the grid: the cell editor is the text control.
        ui.Click(ui.Button("btnSwitchEditor"));
        ui.ClickCell(1, 2);
        // A selected cell without an open editor offers no text control, so the commands are off
        // until F2 opens one.
        QCOMPARE(enabled(), QString("000000"));
        ui.Key(Qt::Key_F2);
        QLineEdit* editor = ui.Grid().CellEditor();
        QVERIFY(editor);
        editor->selectAll();
        QCOMPARE(enabled(), QString("111101"));
        ui.Action("EditCut1").trigger();
        QCOMPARE(editor->text(), QString());
        // "alpha" replaces the memo's text on the clipboard, which shows that Cut acted on the
        // cell editor and not on the hidden memo.
        QCOMPARE(QApplication::clipboard()->text(), QString("alpha"));
    }

    // A document opened by a relative name that starts with "-" must not reach the program as
    // an option: it gets the absolute path.
    void externalEditorGetsAnAbsolutePath() {
        TEditorFixture f;
        f.Write("Options.ini", "[Options]\nExternalEditor=/usr/bin/vi\n");
        f.Write("-rf.ini", kA);
        const std::string cwd = std::filesystem::current_path().string();
        // The relative name "-rf.ini" resolves against the current directory, so this must come
        // before Start.
        std::filesystem::current_path(f.Dir());
        TfrmDazIrever& w = f.Start({"-rf.ini"});
        const TWindowDriver ui(w);
        ui.FocusSections();
        ui.Key(Qt::Key_E, Qt::ControlModifier);
        // The directory belongs to the whole process. It is put back before the first check,
        // because a failing check returns at once and would leave later tests in the wrong
        // directory.
        std::filesystem::current_path(cwd);
        QCOMPARE(w.CurrentFile(), std::string("-rf.ini"));
        // canonical resolves symbolic links in the fixture's directory, so the expected path
        // matches one built from the current directory even where the temporary folder is reached
        // through a link.
        const std::vector<TRecordingShell::TProgramCall> expected = {
            {"/usr/bin/vi", std::filesystem::canonical(f.Dir()).string() + "/-rf.ini"}};
        QCOMPARE(f.Shell.Programs(), expected);
    }

    void externalEditorGetsThePathAsOneArgument() {
        TEditorFixture f;
        // The blank in the program's own path is deliberate: the setting must be taken as one
        // program name and not split into a program and an argument.
        f.Write("Options.ini", "[Options]\nExternalEditor=/usr/local/bin/my editor\n");
        const std::string path = f.Write("with blank & more.ini", kA);
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        // Makes the document differ from its file, so the checks at the end can tell whether
        // starting the editor saved it.
        ui.EditCell(1, 1, "2");
        ui.FocusSections();

        ui.Key(Qt::Key_E, Qt::ControlModifier);

        const std::vector<TRecordingShell::TProgramCall> expected = {
            {"/usr/local/bin/my editor", path}};
        QCOMPARE(f.Shell.Programs(), expected);
        // The document is not saved first.
        QCOMPARE(ReadBytes(path), kA);
        QVERIFY(w.Modified());
    }

    void aboutBoxFromTheMenuAndTheToolbar_data() {
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("Help menu") << false;
        QTest::newRow("toolbar button") << true;
    }
    void aboutBoxFromTheMenuAndTheToolbar() {
        QFETCH(bool, toolbar);
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        QStringList seen;
        // The callback runs while the box is open and collects everything in a fixed order, which
        // the expected list further down repeats: the size, six label texts, then the link colour
        // before, during and after hovering.
        f.Dialogs.AnswerModal([&seen](QDialog& box) {
            seen << QString("%1x%2").arg(box.width()).arg(box.height());
            for (const char* name : {"lbl1", "lbl5", "lbl7", "lblWeb", "lbl6", "lblBlog"})
                seen << box.findChild<QLabel*>(name)->text();
            auto* web = box.findChild<QLabel*>("lblWeb");
            seen << web->palette().color(QPalette::WindowText).name();
            QEvent enter(QEvent::Enter);
            // Enter and Leave are sent by hand, so the hover colour does not depend on where the
            // real pointer is.
            QApplication::sendEvent(web, &enter);
            seen << web->palette().color(QPalette::WindowText).name();
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(web, &leave);
            seen << web->palette().color(QPalette::WindowText).name();
            // The click must reach the recording shell as an opened address. The click after it,
            // on btn1, closes the box and lets the command return.
            QTest::mouseClick(web, Qt::LeftButton);
            QTest::mouseClick(box.findChild<QAbstractButton*>("btn1"), Qt::LeftButton);
        });
        if (toolbar) {
            ui.Click(ui.Button("ToolButton1"));
        } else {
            ui.Action("mnAbout").trigger();
        }
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const auto shown = f.Dialogs.CallsOf(TDialogKind::ShowModal);
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].FormName, QString("frmAbout"));
        QCOMPARE(shown[0].Caption, QString("About"));
        QCOMPARE(seen, QStringList({"433x228", "Zelmora V0.5", "Edit ini files by sections", "Web:",
                                    TfrmAbout::WebAddress(), "Blog:", TfrmAbout::BlogAddress(),
                                    "#0000ff", "#ff0000", "#0000ff"}));
        // Exactly one address, from the single click on the link. Opening the box and hovering
        // must not add another.
        QCOMPARE(f.Shell.Addresses(), std::vector<QString>({TfrmAbout::WebAddress()}));
        // The box is released when it closes.
        QVERIFY(!w.findChild<QDialog*>("frmAbout"));
    }

    void windowLayoutAsDesigned() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        QCOMPARE(w.frameGeometry().size(), QSize(675, 473));
        const QRect screen = w.screen()->availableGeometry();
        // One pixel of tolerance, because an odd remainder cannot be split evenly. On a screen
        // 1024 wide, a frame of 675 leaves 349, which is 174 on one side and 175 on the other.
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 1);
        QCOMPARE(ui.Get<QLabel>("StatusPanel0").width(), 500);
        QCOMPARE(ui.Get<QLabel>("StatusPanel1").width(), 150);
        auto& splitter = ui.Get<QSplitter>("spl1");
        QCOMPARE(splitter.handleWidth(), 3);
        QCOMPARE(splitter.sizes().value(0), 233);
        QVERIFY(ui.Grid().isVisible());
        QVERIFY(!ui.Memo().isVisible());
        // Tab order: the memo, the grid, the section list.
        QCOMPARE(NextTabStop(ui.Memo()), static_cast<QWidget*>(&ui.Grid()));
        // Read together with the line above, this gives the order memo, grid, section list,
        // although the memo is hidden at this point.
        QCOMPARE(NextTabStop(ui.Grid()), static_cast<QWidget*>(&ui.Sections()));
    }

    void editorFontFromTheSettings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("family");
        // An empty face name means that the controls keep the family of the window's own font.
        QTest::newRow("defaults") << "" << 10 << "";
        QTest::newRow("named face") << "Some Face" << 14 << "Some Face";
        // "A Font Name Longer Than Thirty-" is exactly 31 characters long, so the cut falls right
        // behind the hyphen.
        QTest::newRow("cut to 31 characters") << "A Font Name Longer Than Thirty-One Characters"
                                              << 9 << "A Font Name Longer Than Thirty-";
    }
    void editorFontFromTheSettings() {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, family);
        TEditorFixture f;
        // Written before Start, so the window finds these settings when it comes up.
        f.Write("Options.ini", "[Options]\nFontName=" + name.toStdString() +
                                   "\nFontSize=" + std::to_string(size) + "\n");
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        const QFont design = w.font();
        // The casts give the list one element type; three different control classes could not be
        // deduced to a common pointer.
        for (QWidget* control :
             {static_cast<QWidget*>(&ui.Sections()), static_cast<QWidget*>(&ui.Grid()),
              static_cast<QWidget*>(&ui.Memo())}) {
            QCOMPARE(control->font().pointSize(), size);
            // QFont::family gives the requested family and not the one the system substitutes, so
            // "Some Face" need not be installed.
            QCOMPARE(control->font().family(), family.isEmpty() ? design.family() : family);
        }
    }

    void secondStatusPanelStaysEmpty() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        // The edit gives the first panel something to show, so the empty second panel is checked
        // while the status line is in use.
        ui.EditCell(1, 1, "2");
        ui.FocusSections();
        QCOMPARE(w.StatusText(0), QString("Modified"));
        QCOMPARE(w.StatusText(1), QString());
    }
};

// Supplies main with the application object that widgets need and runs the slots of the class. The
// .moc include after it is required because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(WindowCommandsTest)
#include "WindowCommandsTest.moc"

// A user's walk through the whole program: the real window on a copy of a realistic settings
// file, every command reached with keys, clicks, menus and context menus as a user reaches it,
// and the saved bytes compared with the bytes expected at the end.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "ini/MemIniFile.h"

namespace {

using TLines = std::vector<std::string>;

// The walk's file after every change up to the first save, in the order the changes leave the
// sections: a renamed section and one written back from the raw text view stand last.
const std::string kSaved =
    "[Database]\r\ndriver=postgres\r\nhost=db.example.net\r\nname=reports\r\ntimeout=15\r\n"
    "pool=5\r\n\r\n"
    "[Paths]\r\ntemplates=/srv/reports/templates\r\noutput=/srv/reports/out\r\n\r\n"
    "[Cache]\r\nsize=64\r\n\r\n"
    "[Log]\r\nlevel=info\r\nfile=/var/log/reports/server.log\r\n\r\n"
    "[Server]\r\nhost=reports.example.com\r\nport=8080\r\nworkers=2\r\ntimeout=30\r\n\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

}  // namespace

class UserWalkTest : public QObject {
    Q_OBJECT

    TEditorFixture* F = nullptr;
    TWindowDriver* UI = nullptr;

    TfrmDazIrever& Window() const { return *F->Window; }

    // Opens a menu of the menu bar with a click on its title and clicks one of its items.
    void ChooseFromMenuBar(const char* menuName, QAction& item) const {
        auto& bar = UI->Get<QMenuBar>("mm1");
        QMenu& menu = UI->Menu(menuName);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu.menuAction()).center());
        QVERIFY2(menu.isVisible(), menuName);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
        QVERIFY(!menu.isVisible());
    }
    // A right click on an item of the section list, then a click on an item of its menu.
    void ChooseFromSectionMenu(int index, const char* itemName) const {
        TSectionListView& list = UI->Sections();
        const QPoint at = list.visualRect(list.model()->index(index, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
        QMenu& menu = UI->Menu("pmSections");
        QVERIFY(menu.isVisible());
        QAction& item = UI->Action(itemName);
        QVERIFY(item.isEnabled());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
    }
    // A right click on a grid row, then a click on an item of the grid's menu.
    void ChooseFromGridMenu(int row, const char* itemName) const {
        TValueListEditor& grid = UI->Grid();
        const QPoint at = grid.visualRect(grid.model()->index(row - 1, 0)).center();
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, at);
        QMenu& menu = UI->Menu("pmSectionValues");
        QVERIFY(menu.isVisible());
        QAction& item = UI->Action(itemName);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
    }
    // Types text into the open cell editor and confirms it with Enter.
    void TypeInCell(const QString& text) const {
        QLineEdit* editor = UI->Grid().CellEditor();
        QVERIFY2(editor, "no cell editor is open");
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    TLines Document(const std::string& section) const {
        TStringList lines;
        Window().Document().GetSectionLines(section, lines);
        TLines result;
        for (int i = 0; i < lines.Count(); ++i)
            result.push_back(lines.Strings(i));
        return result;
    }
    bool Traced(const std::string& text) const {
        const auto messages = F->Trace.Messages();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

private slots:
    void walkThroughTheWholeProgram() {
        TEditorFixture f;
        F = &f;
        const std::string original = ReadBytes(DAZ_TEST_DATA "/walk-report-server.ini");
        const std::string file = f.Write("report-server.ini", original);
        TfrmDazIrever& w = f.Start();
        TWindowDriver ui(w);
        UI = &ui;
        QCOMPARE(ui.Title(), QString("Untitled - Daz Irever"));

        // Open the file through File > Open.
        f.Dialogs.AnswerOpenFile(QString::fromStdString(file));
        ChooseFromMenuBar("MenuItem1", ui.Action("MenuItem3"));
        QCOMPARE(ui.Title(), QString::fromStdString(file) + " - Daz Irever");
        QCOMPARE(ui.SectionCaptions(),
                 QStringList({"Server", "Database", "Logging", "Obsolete", "Paths"}));
        QCOMPARE(ui.GridLines(), TLines({"host=reports.example.com", "port=8080", "workers=2"}));

        // Choose a section and change a value; Down leaves the cell.
        ui.ClickSection(1);
        QCOMPARE(ui.GridLines(), TLines({"driver=postgres", "host=db.internal", "name=reports",
                                         "user=report_reader", "timeout=15"}));
        ui.EditCell(1, 2, "db.example.net");
        ui.Key(Qt::Key_Down);
        QCOMPARE(ui.Title(), "*" + QString::fromStdString(file) + " - Daz Irever");
        QCOMPARE(ui.Status(), QString("Modified"));
        QVERIFY(Traced("WriteKey: Database[host =db.example.net]"));

        // Add an entry with Ins: key first, then value.
        ui.Key(Qt::Key_Insert);
        QCOMPARE(ui.Grid().Row(), 3);
        ui.Key(Qt::Key_Left);
        ui.Key(Qt::Key_F2);
        TypeInCell("pool");
        ui.Key(Qt::Key_Right);
        ui.Key(Qt::Key_F2);
        TypeInCell("5");
        ui.Key(Qt::Key_Down);
        QCOMPARE(Document("Database"),
                 TLines({"driver=postgres", "host=db.example.net", "name=reports",
                         "user=report_reader", "timeout=15", "pool=5"}));

        // Delete an entry through the grid's context menu.
        QCOMPARE(ui.Grid().Keys(5), std::string("user"));
        ChooseFromGridMenu(5, "mniDeleteValue");
        QCOMPARE(Document("Database"), TLines({"driver=postgres", "host=db.example.net",
                                               "name=reports", "timeout=15", "pool=5"}));
        QVERIFY(Traced("DeleteKey:user ="));

        // Add a section with Ins on the list, and give it an entry.
        ui.FocusSections();
        ui.Key(Qt::Key_Insert);
        ui.TypeCaption("Cache");
        QCOMPARE(ui.SectionCaptions().last(), QString("Cache"));
        ui.ClickSection(5);
        QCOMPARE(ui.GridLines(), TLines({" ="}));
        ui.EditCell(0, 1, "size");
        ui.Key(Qt::Key_Right);
        ui.Key(Qt::Key_F2);
        TypeInCell("64");
        ui.FocusSections();
        QCOMPARE(Document("Cache"), TLines({"size=64"}));

        // Rename a section through its context menu.
        ui.ClickSection(2);
        ChooseFromSectionMenu(2, "mniEditSection");
        ui.TypeCaption("Log");
        QCOMPARE(ui.SectionCaptions(),
                 QStringList({"Server", "Database", "Log", "Obsolete", "Paths", "Cache"}));
        QVERIFY(Traced("EraseSection: Logging"));
        ui.ClickSection(2);
        QCOMPARE(ui.GridLines(), TLines({"level=info", "file=/var/log/reports/server.log"}));

        // Delete a section with Shift+Del, confirming the question.
        ui.ClickSection(3);
        f.Dialogs.AnswerMessage(TMsgResult::Ok);
        ui.Key(Qt::Key_Delete, Qt::ShiftModifier);
        const auto boxes = f.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(boxes.size(), std::size_t{1});
        QCOMPARE(boxes[0].Text,
                 QString("There are items in Section [Obsolete], are you sure to delete it?"));
        QCOMPARE(boxes[0].Icon, TMsgIcon::Warning);
        QCOMPARE(ui.SectionCaptions(),
                 QStringList({"Server", "Database", "Log", "Paths", "Cache"}));

        // The raw text view: add a line to a section and switch back.
        ui.ClickSection(0);
        ui.Click(ui.Button("btnSwitchEditor"));
        QCOMPARE(ui.Memo().toPlainText(),
                 QString("host=reports.example.com\nport=8080\nworkers=2"));
        ui.Memo().setFocus();
        ui.Key(Qt::Key_End, Qt::ControlModifier);
        ui.Key(Qt::Key_Return);
        ui.Type("timeout=30");
        ui.Click(ui.Button("btnSwitchEditor"));
        QVERIFY(ui.Grid().isVisible());
        QCOMPARE(ui.GridLines(),
                 TLines({"host=reports.example.com", "port=8080", "workers=2", "timeout=30"}));

        // Find and Find Next.
        f.Dialogs.AnswerModal([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("edtFind")->setText("example");
            dialog.findChild<QAbstractButton*>("btnOk")->click();
        });
        ui.Key(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(ui.Status(), QString("Found [example] in db.example.net"));
        QCOMPARE(ui.SectionCaptions(),
                 QStringList({"Database", "Paths", "Cache", "Log", "Server"}));
        QCOMPARE(ui.Sections().ItemIndex(), 0);
        QCOMPARE(ui.Grid().Row(), 2);
        ui.Key(Qt::Key_F3);
        QCOMPARE(ui.Status(), QString("Found [example] in reports.example.com"));
        QCOMPARE(ui.Sections().ItemIndex(), 4);
        ui.Key(Qt::Key_F3);
        QCOMPARE(ui.Status(), QString("Search for [example] not found."));
        ui.Key(Qt::Key_F3);
        QCOMPARE(ui.Status(), QString("Found [example] in db.example.net"));
        QCOMPARE(ui.Sections().ItemIndex(), 0);

        // Options: a bigger editor font, applied at once.
        f.Dialogs.AnswerModal([](QDialog& dialog) {
            auto* size = dialog.findChild<QAbstractSpinBox*>("seFontSize");
            size->selectAll();
            QTest::keyClicks(size, "11");
            dialog.findChild<QAbstractButton*>("btnOKBtn")->click();
        });
        ui.Click(ui.Button("btnOption"));
        QCOMPARE(ui.Grid().font().pointSize(), 11);

        // History: the file is listed; nothing is missing, so nothing goes.
        QCOMPARE(ui.HistoryCaptions(), QStringList({QString::fromStdString(file)}));
        ChooseFromMenuBar("mniEdit1", ui.Action("mnRemoveMissinghistory"));
        QCOMPARE(ui.HistoryCaptions(), QStringList({QString::fromStdString(file)}));

        // The external editor and the About box. Without an external editor set, Ctrl+E says so
        // and offers the Options; with one, it starts it.
        f.Dialogs.AnswerMessage(TMsgResult::No);
        ui.Key(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(f.Shell.Programs().size(), std::size_t{0});
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::MessageBox).back().Text,
                 QString("No external editor is set. Choose one in Options now?"));
        IniOptions->ExternalEditor = "/usr/bin/editor";
        ui.Key(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(f.Shell.Programs().size(), std::size_t{1});
        QCOMPARE(f.Shell.Programs()[0].DocumentPath, file);
        f.Dialogs.AnswerModal(QDialog::Accepted);
        ui.Click(ui.Button("ToolButton1"));

        // Save with the backup.
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(file), kSaved);
        QCOMPARE(ReadBytes(file + ".bak"), original);
        QCOMPARE(ui.Title(), QString::fromStdString(file) + " - Daz Irever");

        // Edit Option shows the settings file; the History menu brings the file back.
        ChooseFromMenuBar("MenuItem6", ui.Action("mniEditOption"));
        QCOMPARE(w.CurrentFile(), f.File("Options.ini"));
        ChooseFromMenuBar("History1", *ui.HistoryItem(1));
        QCOMPARE(w.CurrentFile(), file);

        // One more change, then Close from the toolbar: the prompt saves it.
        ui.ClickSection(1);
        ui.EditCell(1, 2, "/srv/reports/archive");
        ui.FocusSections();
        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        ui.Click(ui.Button("btn1"));
        QVERIFY(!w.isVisible());
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));

        QCOMPARE(ReadBytes(file),
                 Replaced(kSaved, "output=/srv/reports/out", "output=/srv/reports/archive"));
        QCOMPARE(ReadBytes(file + ".bak"), original);
        TMemIniFile options(f.File("Options.ini"));
        QCOMPARE(options.GetString("Options", "FontSize", ""), std::string("11"));
        TStringList recent;
        options.GetSectionKeys("Recent Files", recent);
        QCOMPARE(recent.Strings(0), file);
        F = nullptr;
        UI = nullptr;
    }
};

QTEST_MAIN(UserWalkTest)
#include "UserWalkTest.moc"

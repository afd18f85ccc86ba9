// File > Compare With...: the differences from another file in a view beside the editor, a row
// shown in the editor on a double click, rows copied into the document as one undo step with
// the layout kept, the view refreshed as the document changes, and Esc closing it.

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "editor/CompareView.h"

namespace {

const std::string kHere =
    "; development\n[PHP]\nmemory_limit = 128M\ndisplay_errors = On\n; only here\n"
    "short_open_tag = Off\n[Dev]\nx=1\n";
const std::string kThere =
    "[PHP]\nmemory_limit = 256M\ndisplay_errors = On\nexpose_php = Off\n[Prod]\ny=2\n";

QStringList Rows(const QTableWidget& table) {
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << table.item(r, c)->text();
        rows << cells.join('|');
    }
    return rows;
}

}  // namespace

class CompareViewTest : public QObject {
    Q_OBJECT

    static TfrmCompare& OpenCompare(TEditorFixture& f, TfrmDazIrever& w) {
        f.Dialogs.AnswerOpenFile(QString::fromStdString(f.File("production.ini")));
        TWindowDriver(w).Action("mniCompare").trigger();
        return *w.findChild<TfrmCompare*>("frmCompare");
    }

private slots:
    void showsTheDifferencesGroupedBySection() {
        TEditorFixture f;
        f.Write("production.ini", kThere);
        TfrmDazIrever& w = f.Start({f.Write("development.ini", kHere)});
        TfrmCompare& view = OpenCompare(f, w);
        QVERIFY(view.isVisible());
        QCOMPARE(view.windowTitle(), QString("Compare with production.ini: 7 differences"));
        QCOMPARE(Rows(view.Table()),
                 QStringList({"PHP|memory_limit|value differs|128M|256M",
                              "PHP|short_open_tag|key only here|Off|",
                              "PHP|expose_php|key only there||Off", "Dev||section only here||",
                              "Dev|x|key only here|1|", "Prod||section only there||",
                              "Prod|y|key only there||2"}));
        // A double click shows that entry in the editor.
        const TWindowDriver ui(w);
        emit view.entryChosen(1);
        QCOMPARE(ui.Sections().ItemIndex(), 0);
        QCOMPARE(ui.Grid().Row(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&ui.Grid()));
        // Esc closes the view.
        QTest::keyClick(&view.Table(), Qt::Key_Escape);
        QVERIFY(!view.isVisible());
    }

    void copyingRowsIsOneUndoStepThatKeepsTheLayout() {
        TEditorFixture f;
        f.EditorFormat = false;
        f.Write("production.ini", kThere);
        const std::string here = f.Write("development.ini", kHere);
        TfrmDazIrever& w = f.Start({here});
        TfrmCompare& view = OpenCompare(f, w);
        // The value, the key only there, the section only there.
        for (const int row : {0, 2, 5})
            view.Table().selectionModel()->select(
                view.Table().model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(view.findChild<QPushButton*>("btnCopy"), Qt::LeftButton);
        QCOMPARE(w.UndoStack().count(), 1);
        // The section came whole, its key with it.
        QCOMPARE(view.windowTitle(), QString("Compare with production.ini: 3 differences"));
        const TWindowDriver ui(w);
        QVERIFY(ui.SectionCaptions().contains("Prod"));
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadBytes(here),
                 std::string("; development\n[PHP]\nmemory_limit = 256M\ndisplay_errors = On\n"
                             "; only here\nshort_open_tag = Off\nexpose_php = Off\n[Dev]\nx=1\n"
                             "\n[Prod]\ny=2\n"));
        // Undone, the view is refreshed with it.
        ui.FocusSections();
        ui.Key(Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(view.windowTitle(), QString("Compare with production.ini: 7 differences"));
        QCOMPARE(w.Document().GetString("PHP", "memory_limit", ""), std::string("128M"));
    }
};

QTEST_MAIN(CompareViewTest)
#include "CompareViewTest.moc"

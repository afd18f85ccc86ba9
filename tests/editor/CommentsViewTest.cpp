// Comments in view while the layout is kept: commented-out settings greyed at their places among
// the rows, Enable Entry, Disable Entry, a value typed into a greyed row, deleting one, and the
// comment pane above the selected entry. Each edit changes only its own line, and undoing it
// gives the file's bytes back; with "Show comments" off the grid is as it always was.

#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <string>

#include "PaneDriver.h"
#include "editor/GridRows.h"
#include "settings/Options.h"

namespace {

const std::string kPhp =
    "[PHP]\r\n"
    "; Maximum execution time of each script, in seconds\r\n"
    "max_execution_time = 30\r\n"
    "\r\n"
    "; Dynamic extensions\r\n"
    ";extension=curl\r\n"
    "extension=gd\r\n"
    "; Defines the default timezone\r\n"
    ";date.timezone =\r\n";

using TStep = std::function<void(TPaneDriver&)>;

QPlainTextEdit* CommentPane(TPaneDriver& d) {
    return d.Fixture.Find<QPlainTextEdit>("mmoComments");
}

void SelectRow(TPaneDriver& d, int row) {
    d.ClickCell(0, row);
}

void UndoAll(TPaneDriver& d) {
    d.FocusList();
    while (d.Window().UndoStack().canUndo())
        d.Key(Qt::Key_Z, Qt::ControlModifier);
}

}  // namespace

Q_DECLARE_METATYPE(TStep)

class CommentsViewTest : public QObject {
    Q_OBJECT

private slots:
    // The commented-out settings stand greyed at their places, showing the entry they would be.
    void commentedOutSettingsShowGreyedAtTheirPlaces() {
        TPaneDriver d;
        d.Fixture.EditorFormat = false;
        d.OpenText("php.ini", kPhp);
        QCOMPARE(d.Rows(), TLines({"max_execution_time=30", ";extension=curl", "extension=gd",
                                   ";date.timezone ="}));
        QCOMPARE(d.Grid()->Cells(0, 2), std::string("extension"));
        QCOMPARE(d.Grid()->Cells(1, 2), std::string("curl"));
        QVERIFY(d.Grid()->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
        QVERIFY(!d.Grid()->model()->index(2, 0).data(Qt::ForegroundRole).isValid());
        // The first row's comment shows as the file opens.
        QVERIFY(CommentPane(d)->isVisible());
        QCOMPARE(CommentPane(d)->toPlainText(),
                 QString("Maximum execution time of each script, in seconds"));
        // The pane shows the comment above the selected entry, its marker stripped.
        SelectRow(d, 3);
        QVERIFY(CommentPane(d)->isVisible());
        QCOMPARE(CommentPane(d)->toPlainText(), QString(""));
        SelectRow(d, 1);
        QCOMPARE(CommentPane(d)->toPlainText(),
                 QString("Maximum execution time of each script, in seconds"));
    }

    void eachEditChangesOnlyItsLine_data() {
        QTest::addColumn<TStep>("step");
        QTest::addColumn<std::string>("saved");
        const auto replaced = [](const std::string& from, const std::string& to) {
            std::string text = kPhp;
            text.replace(text.find(from), from.size(), to);
            return text;
        };
        QTest::newRow("enable") << TStep([](TPaneDriver& d) {
            SelectRow(d, 2);
            d.Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        }) << replaced(";extension=curl", "extension=curl");
        QTest::newRow("disable") << TStep([](TPaneDriver& d) {
            SelectRow(d, 3);
            d.Key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        }) << replaced("\r\nextension=gd", "\r\n;extension=gd");
        QTest::newRow("value typed into a greyed row") << TStep([](TPaneDriver& d) {
            d.EditCell(1, 4, "UTC");
            d.Key(Qt::Key_Return);
            d.Key(Qt::Key_Tab);
        }) << replaced(";date.timezone =", "date.timezone = UTC");
        QTest::newRow("delete a greyed row") << TStep([](TPaneDriver& d) {
            SelectRow(d, 2);
            d.Key(Qt::Key_Delete, Qt::ShiftModifier);
        }) << replaced(";extension=curl\r\n", "");
        QTest::newRow("comment edited")
            << TStep([](TPaneDriver& d) {
                   SelectRow(d, 1);
                   QPlainTextEdit* pane = CommentPane(d);
                   pane->setFocus();
                   pane->selectAll();
                   QTest::keyClicks(pane, "Seconds a script may run");
                   d.FocusList();
               })
            << replaced("Maximum execution time of each script, in seconds",
                        "Seconds a script may run");
    }
    void eachEditChangesOnlyItsLine() {
        QFETCH(TStep, step);
        QFETCH(std::string, saved);
        TPaneDriver d;
        d.Fixture.EditorFormat = false;
        const std::string path = d.OpenText("php.ini", kPhp);
        step(d);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString::fromStdString(saved));
        QCOMPARE(d.Window().UndoStack().count(), 1);
        UndoAll(d);
        d.Key(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(ReadBytes(path)), QString::fromStdString(kPhp));
    }

    // A section of very many lines shows without its comments: telling its whole text apart at
    // every row would make moving through it slow.
    void aSectionOfManyLinesShowsWithoutComments() {
        std::string text = "[big]\r\n;off=1\r\n";
        for (int i = 0; i <= TGridRows::kCommentsMaxLines; ++i)
            text += "k" + std::to_string(i) + "=v\r\n";
        text += "[small]\r\n;off=1\r\non=2\r\n";
        TPaneDriver d;
        d.Fixture.EditorFormat = false;
        d.OpenText("big.ini", text);
        QCOMPARE(d.Grid()->Strings().Count(), TGridRows::kCommentsMaxLines + 1);
        QVERIFY(!CommentPane(d)->isVisible());
        d.ClickSection(1);
        QCOMPARE(d.Rows(), TLines({";off=1", "on=2"}));
        QVERIFY(CommentPane(d)->isVisible());
    }

    // "Show comments" off: no greyed rows and no pane; Enable Entry has nothing to act on.
    void withoutShowCommentsTheGridIsAsBefore() {
        TPaneDriver d;
        d.Fixture.EditorFormat = false;
        const std::string path = d.Fixture.Write("php.ini", kPhp);
        d.Fixture.Write("Options.ini", "[Options]\r\nShowComments=0\r\n");
        d.Fixture.Start({path});
        QVERIFY(!IniOptions->ShowComments);
        QCOMPARE(d.Rows(), TLines({"max_execution_time=30", "extension=gd"}));
        QVERIFY(!CommentPane(d)->isVisible());
        SelectRow(d, 1);
        d.Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!d.Window().Modified());
    }
};

QTEST_MAIN(CommentsViewTest)
#include "CommentsViewTest.moc"

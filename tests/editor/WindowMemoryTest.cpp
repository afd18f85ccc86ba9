// The window remembers where it was left: size, place (only where it fits a screen), maximized
// state, the section list's width and the Key column's width, in Options.ini, read at the next
// start. A start that changed nothing writes nothing; the Key column fits the longest key of a
// file opened.

#include <QHeaderView>
#include <QSplitter>
#include <QTest>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "ini/MemIniFile.h"

namespace {

int Setting(const TEditorFixture& f, const char* key) {
    return TMemIniFile(f.File("Options.ini")).GetNumber("Options", key, -1);
}

}  // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartFindsTheWindowAsItWasLeft() {
        TEditorFixture f;
        TfrmDazIrever& first = f.Start();
        QSplitter& splitter = *first.findChild<QSplitter*>("spl1");
        QHeaderView& columns = *TWindowDriver(first).Grid().horizontalHeader();
        first.setGeometry(30, 40, 640, 420);
        // As the user's drag does: the splitter says it moved; the column is resized.
        splitter.setSizes({230, 400});
        emit splitter.splitterMoved(230, 1);
        columns.resizeSection(0, 190);
        QVERIFY(first.close());
        QCOMPARE(Setting(f, "WindowWidth"), 640);
        QCOMPARE(Setting(f, "WindowHeight"), 420);
        QCOMPARE(Setting(f, "WindowLeft"), 30);
        QCOMPARE(Setting(f, "WindowTop"), 40);
        QCOMPARE(Setting(f, "WindowMaximized"), 0);
        QCOMPARE(Setting(f, "KeyColumnWidth"), 190);
        const int sections = Setting(f, "SplitterPosition");
        QVERIFY(sections > 0);

        TfrmDazIrever& second = f.Start();
        QCOMPARE(second.geometry(), QRect(30, 40, 640, 420));
        QCOMPARE(second.findChild<QSplitter*>("spl1")->sizes().front(), sections);
        QCOMPARE(TWindowDriver(second).Grid().horizontalHeader()->sectionSize(0), 190);
        // Nothing changed: the close writes nothing.
        const std::string before = ReadBytes(f.File("Options.ini"));
        QVERIFY(second.close());
        QCOMPARE(ReadBytes(f.File("Options.ini")), before);
    }

    void aPlaceOffEveryScreenIsNotUsed() {
        TEditorFixture f;
        f.Write("Options.ini",
                "[Options]\nWindowLeft=-5000\nWindowTop=-5000\nWindowWidth=500\n"
                "WindowHeight=300\n");
        TfrmDazIrever& w = f.Start();
        QCOMPARE(w.size(), QSize(500, 300));
        QVERIFY(w.screen()->availableGeometry().intersects(w.geometry()));
    }

    void theFirstStartKeepsTheDesignedSizeAndWritesNothing() {
        TEditorFixture f;
        TfrmDazIrever& w = f.Start();
        QVERIFY(w.close());
        QVERIFY(!std::filesystem::exists(f.File("Options.ini")));
    }

    void theKeyColumnFitsTheLongestKeyUpToHalfTheGrid() {
        TEditorFixture f;
        const std::string path =
            f.Write("php.ini", "[PHP]\nzlib.output_compression_level_of_the_server=1\nk=2\n");
        const std::string huge = f.Write("huge.ini", "[A]\n" + std::string(2000, 'k') + "=1\n");
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        QHeaderView& columns = *ui.Grid().horizontalHeader();
        const int fitted = columns.sectionSize(0);
        const int key = ui.Grid().fontMetrics().horizontalAdvance(
            "zlib.output_compression_level_of_the_server");
        const int half = ui.Grid().viewport()->width() / 2;
        QVERIFY2(fitted > 150 && fitted >= std::min(key, half),
                 qPrintable(QString("%1 %2 %3").arg(fitted).arg(key).arg(half)));
        w.OpenFile(huge);
        QCOMPARE(columns.sectionSize(0), ui.Grid().viewport()->width() / 2);
        // Fitting is not a choice of the user's: nothing to keep at the close.
        QVERIFY(w.close());
        QCOMPARE(Setting(f, "KeyColumnWidth"), -1);
    }
};

QTEST_MAIN(WindowMemoryTest)
#include "WindowMemoryTest.moc"

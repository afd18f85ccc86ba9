// Which lines the values grid's rows stand for, without a window: the rows built for a section
// (with and without its commented-out settings), rows found for lines and lines for rows, also
// for a repeated key and after a row was inserted by typing.

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>

#include "editor/DocumentSession.h"
#include "editor/GridRows.h"
#include "ini/MemIniFile.h"
#include "ini/SectionLayout.h"
#include "settings/Options.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

namespace {

// Body lines: 0 comment, 1 commented-out setting, 2 entry, 3 blank, 4 commented-out, 5 entry,
// 6 repeated key, 7 line without "=".
const std::string kText =
    "[PHP]\n"
    "; Maximum execution time\n"
    ";max_execution_time = 30\n"
    "memory_limit = 128M\n"
    "\n"
    ";extension=curl\n"
    "extension=gd\n"
    "extension=zip\n"
    "bare line\n";

}  // namespace

class GridRowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        CreateGlobalOptions();
        IniOptions->KeepLayout = true;
        FDir = std::make_unique<TTempDir>();
        FDialogs = std::make_unique<TScriptedDialogs>();
        FSession = std::make_unique<TDocumentSession>(*FDialogs, FDir->Path() + "/");
        FGridLines = std::make_unique<TStringList>();
        FRows = std::make_unique<TGridRows>(*FSession, *FGridLines);
        const std::string path = FDir->File("php.ini");
        WriteBytes(path, kText);
        QVERIFY(FSession->Load(path));
        FRows->SetSection("PHP");
        TStringList lines;
        FSession->Document().GetSectionLines("PHP", lines);
        FLines = lines;
    }
    void cleanup() {
        FRows.reset();
        FGridLines.reset();
        FSession.reset();
        FDialogs.reset();
        FDir.reset();
        DestroyGlobalOptions();
    }

    // With comments in view the commented-out settings stand at their places among the lines;
    // without, the rows are the lines.
    void RowsShowCommentedSettingsAtTheirPlaces() {
        *FGridLines = FRows->Build(FLines, 0, true);
        QVERIFY(FRows->HasCommented());
        const char* const expected[] = {";max_execution_time = 30",
                                        "memory_limit=128M",
                                        ";extension=curl",
                                        "extension=gd",
                                        "extension=zip",
                                        "bare line"};
        QCOMPARE(FGridLines->Count(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(std::string((*FGridLines)[i]), expected[i]);
        QVERIFY(FRows->IsCommented(1));
        QVERIFY(!FRows->IsCommented(2));
        QVERIFY(FRows->IsCommented(3));
        QCOMPARE(FRows->CommentedBefore(4), 2);

        *FGridLines = FRows->Build(FLines, 0, false);
        QVERIFY(!FRows->HasCommented());
        QCOMPARE(FGridLines->Count(), FLines.Count());
        QVERIFY(!FRows->IsCommented(1));
        QCOMPARE(FRows->RowOfLine(2), 3);
    }

    // Each row's line, and each line's row, with the commented-out settings between them.
    void RowsAndLinesFindEachOther() {
        *FGridLines = FRows->Build(FLines, 0, true);
        // row -> (line of the section, body line of the text)
        const int lineOfRow[] = {-1, 0, -1, 1, 2, 3};
        const int bodyOfRow[] = {1, 2, 4, 5, 6, 7};
        for (int row = 1; row <= 6; ++row) {
            const std::string text((*FGridLines)[row - 1]);
            if (lineOfRow[row - 1] >= 0) {
                QCOMPARE(FRows->MirroredLine(0, row, text), lineOfRow[row - 1]);
                QCOMPARE(FRows->RowOfLine(lineOfRow[row - 1]), row);
            }
            QCOMPARE(FRows->BodyLineOfRow(row), bodyOfRow[row - 1]);
        }
        QCOMPARE(FRows->CommentedBodyLine(3), 4);
        // A row past the rows stands for nothing.
        QCOMPARE(FRows->BodyLineOfRow(7), -1);
    }

    // A row inserted above a repeated key's rows moves them off their lines' places: the rank
    // among the rows of their name still finds each one's own line; a key shown once is left to
    // the lookup by key.
    void RepeatedKeyRowsKeepTheirLinesAfterAnInsert() {
        *FGridLines = FRows->Build(FLines, 0, false);
        FGridLines->Insert(0, "new=1");
        QCOMPARE(FRows->MirroredLine(0, 4, "extension=zip"), -1);
        QCOMPARE(FRows->LineOfRow(3, "extension=gd"), 1);
        QCOMPARE(FRows->LineOfRow(4, "extension=zip"), 2);
        QCOMPARE(FRows->LineOfRow(5, "bare line"), 3);
        QCOMPARE(FRows->LineOfRow(2, "memory_limit=128M"), -1);
        // The inserted row has no line of the text.
        QCOMPARE(FRows->BodyLineOfRow(1), -1);
        QCOMPARE(FRows->BodyLineOfRow(4), 6);
    }

    // A section of more lines than the limit is shown without its comments; a renamed or
    // cleared grid section finds nothing.
    void LargeSectionsAndClearedGridShowNoComments() {
        std::string text = "[Big]\n;off=1\n";
        for (int i = 0; i <= TGridRows::kCommentsMaxLines; ++i)
            text += "k" + std::to_string(i) + "=v\n";
        const std::string path = FDir->File("big.ini");
        WriteBytes(path, text);
        QVERIFY(FSession->Load(path));
        QVERIFY(!FRows->ShowsComments(0, true));
        FRows->SetSection("Big");
        TStringList lines;
        FSession->Document().GetSectionLines("Big", lines);
        *FGridLines = FRows->Build(lines, 0, true);
        QVERIFY(!FRows->HasCommented());
        QCOMPARE(FGridLines->Count(), TGridRows::kCommentsMaxLines + 1);
        QCOMPARE(FRows->SectionIndex(), 0);
        FRows->Clear();
        QCOMPARE(FRows->SectionIndex(), -1);
        QCOMPARE(FRows->BodyLineOfRow(1), -1);
    }

private:
    std::unique_ptr<TTempDir> FDir;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TDocumentSession> FSession;
    std::unique_ptr<TStringList> FGridLines;
    std::unique_ptr<TGridRows> FRows;
    TStringList FLines;
};

QTEST_GUILESS_MAIN(GridRowsTest)
#include "GridRowsTest.moc"

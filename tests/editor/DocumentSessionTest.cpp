// The document session and its undo history without a window: reading, writing, the questions
// about another program's change, the untitled document, and steps recorded, undone, redone,
// joined and trimmed, with the modified state following the saved one.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <string>

#include "editor/DocumentCommands.h"
#include "editor/DocumentSession.h"
#include "settings/Options.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

namespace {

const std::string kText = "[A]\r\nk=1\r\n[B]\r\nx=y\r\n";

}  // namespace

class DocumentSessionTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        CreateGlobalOptions();
        IniOptions->KeepLayout = true;
        FDir = std::make_unique<TTempDir>();
        FDialogs = std::make_unique<TScriptedDialogs>();
        FSession = std::make_unique<TDocumentSession>(*FDialogs, FDir->Path() + "/");
        FHistory = std::make_unique<TDocumentHistory>(*FSession);
    }
    void cleanup() {
        QVERIFY2(FDialogs->Failures().isEmpty(), qPrintable(FDialogs->Failures().join('\n')));
        FHistory.reset();
        FSession.reset();
        FDialogs.reset();
        FDir.reset();
        DestroyGlobalOptions();
    }

    void LoadReadsTheFileAndTellsTheWindow() {
        const std::string path = FDir->File("a.ini");
        WriteBytes(path, kText);
        QSignalSpy replaced(FSession.get(), &TDocumentSession::documentReplaced);
        QSignalSpy modified(FSession.get(), &TDocumentSession::modifiedChanged);
        QVERIFY(!FSession->Load(FDir->File("missing.ini")));
        QCOMPARE(replaced.count(), 0);
        QVERIFY(FSession->Load(path));
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.front().front().toBool(), false);
        QCOMPARE(FSession->Path(), path);
        QVERIFY(!FSession->IsNew());
        QCOMPARE(FSession->Document().GetString("B", "x", ""), std::string("y"));
    }

    // Each answer to another program's change before a save: Cancel writes nothing, Reload reads
    // the file again (after its confirmation), Overwrite writes the editor's version.
    void WriteAsksAboutAnotherProgramsChange() {
        const std::string path = FDir->File("a.ini");
        WriteBytes(path, kText);
        QVERIFY(FSession->Load(path));
        FSession->Document().WriteString("A", "k", "2");
        const std::string theirs = "[A]\r\nk=3\r\n";
        WriteBytes(path, theirs);

        FDialogs->AnswerMessage(TMsgResult::Cancel);
        QVERIFY(!FSession->Write(false, true));
        QCOMPARE(ReadBytes(path), theirs);

        QSignalSpy reloaded(FSession.get(), &TDocumentSession::reloaded);
        FDialogs->AnswerMessage(TMsgResult::Reload);
        FDialogs->AnswerMessage(TMsgResult::Yes);
        QVERIFY(!FSession->Write(false, true));
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(FSession->Document().GetString("A", "k", ""), std::string("3"));

        FSession->Document().WriteString("A", "k", "4");
        WriteBytes(path, "[A]\r\nk=5\r\n");
        FDialogs->AnswerMessage(TMsgResult::Overwrite);
        QVERIFY(FSession->Write(false, true));
        QCOMPARE(ReadBytes(path), std::string("[A]\r\nk=4\r\n"));
        // The editor's own write is no change by another program.
        TFileStamp onDisk;
        QCOMPARE(FSession->CheckDisk(true, onDisk), TDocumentSession::TDiskState::Same);
        QCOMPARE(FDialogs->Calls().size(), std::size_t{4});
    }

    // The untitled document lives in tmp.ini unread, stays untitled until written elsewhere.
    void UntitledUntilWrittenUnderAName() {
        WriteBytes(FDir->File("tmp.ini"), kText);
        FSession->New();
        QVERIFY(FSession->IsNew());
        QCOMPARE(FSession->Path(), FDir->File("tmp.ini"));
        QCOMPARE(FSession->Document().SectionCount(), 0);
        FSession->Document().WriteString("S", "a", "b");
        const std::string path = FDir->File("named.ini");
        FSession->Rename(path);
        QVERIFY(FSession->IsNew());
        QVERIFY(FSession->Write(false, false));
        QVERIFY(!FSession->IsNew());
        QCOMPARE(ReadBytes(path), std::string("[S]\r\na=b\r\n"));
        QCOMPARE(ReadBytes(FDir->File("tmp.ini")), kText);
    }

    // Steps undo and redo to the exact bytes; the modified state is the stack's distance from
    // the state last saved, and a replay says where it was.
    void StepsFollowTheSavedState() {
        const std::string path = FDir->File("a.ini");
        WriteBytes(path, kText);
        QVERIFY(FSession->Load(path));
        QSignalSpy replayed(FHistory.get(), &TDocumentHistory::stepReplayed);
        Change(TStepKind::Entry, "B", [](TMemIniFile& d) { d.WriteString("B", "x", "z"); });
        QVERIFY(FSession->Modified());
        QVERIFY(FSession->Write(false, true));
        FSession->SetModified(false);
        Change(TStepKind::Sections, "", [](TMemIniFile& d) { d.EraseSection("A"); });
        QCOMPARE(FHistory->Stack().count(), 2);

        QVERIFY(FHistory->Undo());
        QVERIFY(!FSession->Modified());
        QVERIFY(FHistory->Undo());
        QVERIFY(FSession->Modified());
        QCOMPARE(Text(), kText);
        QCOMPARE(replayed.count(), 2);
        // The first step's place: its section and line, and the item selected before it.
        const auto place = replayed.back().front().value<TStepPlace>();
        QCOMPARE(place.Section, 1);
        QCOMPARE(place.Line, 0);
        QCOMPARE(place.Item, 0);
        QVERIFY(FHistory->Redo());
        QVERIFY(!FSession->Modified());
        QVERIFY(!FHistory->Redo() || FHistory->Stack().index() == 2);
        // A reload drops the steps: they belong to the model read before.
        FSession->Reload();
        QCOMPARE(FHistory->Stack().count(), 0);
        QVERIFY(!FHistory->Undo());
    }

    // An added row's key and value are one step while the row is filled; another row's edit is
    // a step of its own.
    void AnAddedRowIsOneStepWhileItIsFilled() {
        const std::string path = FDir->File("a.ini");
        WriteBytes(path, kText);
        QVERIFY(FSession->Load(path));
        Change(
            TStepKind::NewEntry, "B", [](TMemIniFile& d) { d.WriteString("B", "n", ""); }, 3);
        QVERIFY(FHistory->Filling(3));
        Change(
            TStepKind::Entry, "B", [](TMemIniFile& d) { d.WriteString("B", "n", "v"); }, 3);
        QCOMPARE(FHistory->Stack().count(), 1);
        Change(
            TStepKind::Entry, "B", [](TMemIniFile& d) { d.WriteString("B", "x", "q"); }, 1);
        QCOMPARE(FHistory->Stack().count(), 2);
        QVERIFY(FHistory->Undo());
        QVERIFY(FHistory->Undo());
        QCOMPARE(Text(), kText);
    }

    // Over the memory limit the oldest steps go; the rest still undo to their bytes.
    void OldStepsGoOverTheLimit() {
        IniOptions->UndoMemoryLimit = 1;
        const std::string path = FDir->File("a.ini");
        WriteBytes(path, kText);
        QVERIFY(FSession->Load(path));
        const std::string big(400 << 10, 'v');
        for (int i = 0; i < 4; ++i) {
            Change(TStepKind::Entry, "A",
                   [&](TMemIniFile& d) { d.WriteString("A", "k", big + char('0' + i)); });
        }
        QVERIFY(FHistory->Stack().count() < 4);
        while (FHistory->Undo()) {
        }
        QVERIFY(FSession->Modified());
        QCOMPARE(FSession->Document().GetString("A", "k", "").size(), big.size() + 1);
    }

    // The name a Save As writes: ".ini" only for a name without an extension, an existing file
    // of the final name replaced only when confirmed (No asks for another name), and the
    // dialog starting in the document's folder.
    void SaveNameGetsIniAndAsksBeforeReplacing() {
        const QString dir = QString::fromStdString(FDir->Path());
        WriteBytes(FDir->File("taken.ini"), kText);
        std::string path;
        FDialogs->AnswerSaveFile(dir + "/fresh");
        QVERIFY(FSession->ChooseFileToSave(nullptr, path));
        QCOMPARE(path, FDir->File("fresh.ini"));
        FDialogs->AnswerSaveFile(dir + "/override.conf");
        QVERIFY(FSession->ChooseFileToSave(nullptr, path));
        QCOMPARE(path, FDir->File("override.conf"));
        FDialogs->AnswerSaveFile(dir + "/taken");
        FDialogs->AnswerMessage(TMsgResult::No);
        FDialogs->AnswerSaveFile(dir + "/taken");
        FDialogs->AnswerMessage(TMsgResult::Yes);
        QVERIFY(FSession->ChooseFileToSave(nullptr, path));
        QCOMPARE(path, FDir->File("taken.ini"));
        QCOMPARE(FDialogs->CallsOf(TDialogKind::MessageBox).size(), std::size_t{2});
        FDialogs->CancelSaveFile();
        QVERIFY(!FSession->ChooseFileToSave(nullptr, path));

        WriteBytes(FDir->File("a.ini"), kText);
        QVERIFY(FSession->Load(FDir->File("a.ini")));
        FDialogs->CancelOpenFile();
        QVERIFY(!FSession->ChooseFileToOpen(nullptr, path));
        QCOMPARE(FDialogs->CallsOf(TDialogKind::OpenFileName).front().FileName, dir + "/");
    }

private:
    std::string Text() {
        FSession->Document().SetKeepLayout(true);
        return FSession->Document().SaveToText();
    }
    template <typename TChange>
    void Change(TStepKind kind, const std::string& section, TChange change, int row = -1) {
        if (row < 0 || !FHistory->Filling(row)) FHistory->EndFill();
        FHistory->Begin(kind, "step", row, section, 0);
        change(FSession->Document());
        FHistory->End(0);
    }

    std::unique_ptr<TTempDir> FDir;
    std::unique_ptr<TScriptedDialogs> FDialogs;
    std::unique_ptr<TDocumentSession> FSession;
    std::unique_ptr<TDocumentHistory> FHistory;
};

QTEST_GUILESS_MAIN(DocumentSessionTest)
#include "DocumentSessionTest.moc"

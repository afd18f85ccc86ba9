// Another program changes the document's file while the window has it open: the question before
// a save (each answer), the reload on activation, a file deleted meanwhile, save-as onto an
// existing name with ".ini" appended (each answer), the lock a save waits for, and files that are
// no regular files.

#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "cli/CliCommands.h"
#include "ini/MemIniFile.h"
#include "platform/FileLock.h"

// Lets QFETCH and the data tables carry the enum. The macro specialises a Qt template and
// therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TMsgResult)

namespace {

// Two sections with two entries each, so that a kept selection, section 1 and row 2, can be told
// from one that was reset to the start.
const std::string kA = "[A]\nk=1\nname=alpha\n[B]\nx=y\nz=w\n";

QString Q(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

// The whole question, compared word for word; a change of its wording in the editor has to be made
// here too.
QString ChangedText(const std::string& path) {
    return "The file " + Q(path) +
           " has been changed by another program since it was opened or saved. Overwrite it "
           "with the editor's version?";
}

// Another program's change: dazirever-cli sets an entry in the file.
void CliSet(const std::string& path, const std::string& section, const std::string& key,
            const std::string& value) {
    // The command runs in this process and has finished when the function returns, so the file is
    // already changed when the test goes on.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // A failure here is recorded but returns from this helper only; the calling test continues.
    QCOMPARE(RunCli({"set", path, section, key, value}, in, out, err), 0);
}

// The bytes the engine writes for text.
std::string Normal(const std::string& text) {
    // The braces matter: with round ones this line would declare a function. Expected bytes come
    // from the engine itself, so the tests need not repeat how it lays out a saved file.
    TMemIniFile document{std::string()};
    document.LoadFromText(text);
    return document.SaveToText();
}

// Another window takes the activation, then the main window gets it back, as when the user
// switches to a terminal and back.
void SwitchAwayAndBack(QWidget& window) {
    // This window must live until the main one is active again; it is destroyed at the end of the
    // function. Events are processed after each switch so that the activation change reaches the
    // editor before the next step.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

// The list grows over the whole test, so the counts compared below are totals since the start, not
// since the last step.
std::vector<TDialogCall> Messages(const TEditorFixture& f) {
    return f.Dialogs.CallsOf(TDialogKind::MessageBox);
}

// Column 1 holds the values and row 1 is the first entry, so with kA this changes k in [A]. The
// focus then leaves the grid, which ends the editing of the cell.
void ChangeFirstValue(const TWindowDriver& ui, const QString& value) {
    ui.EditCell(1, 1, value);
    ui.FocusSections();
}

// a.ini open in the window, its first value changed to "2": a modified document.
struct TEditedFile {
    // The order of the members is the order in which they are set up: the fixture, the file
    // written through it, the window opened on that file, then the driver for the window.
    // Reordering them would use one before it exists. The tests unpack the four by position, so a
    // new member has to be added to those bindings too.
    TEditorFixture f;
    const std::string a = f.Write("a.ini", kA);
    TfrmDazIrever& w = f.Start({a});
    const TWindowDriver ui{w};
    TEditedFile() { ChangeFirstValue(ui, "2"); }
};

}  // namespace

// Qt Test runs each private slot as a test; one whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class DiskChangesTest : public QObject {
    Q_OBJECT

private slots:
    // None as reloadAnswer means that no second question is expected; just the answer Reload leads
    // to one, as it would throw the edit away.
    void externalChangeThenSaveAsks_data() {
        QTest::addColumn<TMsgResult>("answer");
        QTest::addColumn<TMsgResult>("reloadAnswer");
        QTest::newRow("overwrite") << TMsgResult::Overwrite << TMsgResult::None;
        QTest::newRow("reload, confirmed") << TMsgResult::Reload << TMsgResult::Yes;
        QTest::newRow("reload, not confirmed") << TMsgResult::Reload << TMsgResult::No;
        QTest::newRow("cancel") << TMsgResult::Cancel << TMsgResult::None;
    }
    void externalChangeThenSaveAsks() {
        QFETCH(TMsgResult, answer);
        QFETCH(TMsgResult, reloadAnswer);
        TEditedFile edited;
        // Bound by reference: the names stand for the members of edited, and nothing is copied.
        auto& [f, a, w, ui] = edited;
        CliSet(a, "B", "added", "1");
        // The other program's version, kept to check later whether it was overwritten, backed up
        // or left alone.
        const std::string changed = ReadBytes(a);

        // The answers are lined up before the key is pressed, in the order in which the questions
        // will come.
        f.Dialogs.AnswerMessage(answer);
        if (reloadAnswer != TMsgResult::None) f.Dialogs.AnswerMessage(reloadAnswer);
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const std::vector<TDialogCall> asked = Messages(f);
        // The rows with Reload expect two questions, the others one. On a mismatch the test
        // returns here, before asked[0] is read.
        QCOMPARE(asked.size(), std::size_t{reloadAnswer != TMsgResult::None ? 2u : 1u});
        QCOMPARE(asked[0].Text, ChangedText(a));
        QCOMPARE(asked[0].Caption, QString("Confirm"));
        QVERIFY(asked[0].Buttons == TMsgButtons::OverwriteReloadCancel);
        // With Cancel as the default, a hasty Enter leaves both the file and the edit as they are.
        QVERIFY(asked[0].DefaultButton == TMsgResult::Cancel);

        if (answer == TMsgResult::Overwrite) {
            // The editor's version replaces the file whole: added=1 is not merged in and survives
            // in the backup alone.
            QCOMPARE(ReadBytes(a), Normal("[A]\nk=2\nname=alpha\n[B]\nx=y\nz=w\n"));
            QCOMPARE(ReadBytes(a + ".bak"), changed);
            QVERIFY(!w.Modified());
            // The overwritten file is now the one the editor knows: the next save asks nothing.
            ChangeFirstValue(ui, "3");
            ui.Key(Qt::Key_S, Qt::ControlModifier);
            // Still one in total, so the second save brought no new question.
            QCOMPARE(Messages(f).size(), std::size_t{1});
            // Read through a new document, so this checks the file and not what the window holds.
            QCOMPARE(TMemIniFile(a).GetString("A", "k", ""), std::string("3"));
        } else if (reloadAnswer == TMsgResult::Yes) {
            // A confirmed reload goes the other way: the edit k=2 is dropped, added=1 comes in,
            // and nothing is written, so there is no backup either.
            QCOMPARE(ReadBytes(a), changed);
            QVERIFY(!w.Modified());
            QCOMPARE(w.Document().GetString("A", "k", ""), std::string("1"));
            QCOMPARE(w.Document().GetString("B", "added", ""), std::string("1"));
            QCOMPARE(ui.GridLines(), std::vector<std::string>({"k=1", "name=alpha"}));
            QVERIFY(!std::filesystem::exists(a + ".bak"));
        } else {
            // Cancel and a reload not confirmed end alike: the file keeps the other program's
            // change and the window keeps k=2, still unsaved.
            QCOMPARE(ReadBytes(a), changed);
            QVERIFY(w.Modified());
            QCOMPARE(w.Document().GetString("A", "k", ""), std::string("2"));
            QVERIFY(!std::filesystem::exists(a + ".bak"));
        }
    }

    // The save prompt of an operation that replaces the document checks the same way; Cancel
    // there cancels the operation.
    void externalChangeThenSavePromptCancelKeepsTheWindow() {
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        const std::string b = f.Write("b.ini", "[Other]\n");
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        ChangeFirstValue(ui, "2");
        CliSet(a, "B", "added", "1");
        const std::string changed = ReadBytes(a);

        // Yes answers the prompt to save the edited document; Cancel then answers the question
        // about the file changed on disk, which that save runs into.
        f.Dialogs.AnswerMessage(TMsgResult::Yes);
        f.Dialogs.AnswerMessage(TMsgResult::Cancel);
        w.OpenFile(b);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(Messages(f)[1].Text, ChangedText(a));
        // The window still shows a.ini with its edit, so b.ini was not opened over it.
        QCOMPARE(w.CurrentFile(), a);
        QVERIFY(w.Modified());
        QCOMPARE(ReadBytes(a), changed);
    }

    void unmodifiedDocumentReloadsOnActivationKeepingSectionAndRow_data() {
        QTest::addColumn<bool>("textView");
        QTest::newRow("grid") << false;
        QTest::newRow("raw text view") << true;
    }
    void unmodifiedDocumentReloadsOnActivationKeepingSectionAndRow() {
        QFETCH(bool, textView);
        TEditorFixture f;
        const std::string a = f.Write("a.ini", kA);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        // Neither choice is the first one, so a reload that fell back to the start would be
        // noticed.
        ui.ClickSection(1);
        ui.ClickCell(1, 2);
        QCOMPARE(ui.Grid().Row(), 2);
        if (textView) ui.Click(ui.Button("btnSwitchEditor"));

        CliSet(a, "B", "added", "1");
        SwitchAwayAndBack(w);

        // Retried for a while, since the reload may happen in a later turn of the event loop than
        // the activation.
        QTRY_COMPARE(w.Document().GetString("B", "added", ""), std::string("1"));
        QVERIFY2(f.Dialogs.Calls().empty(), "an unmodified document is reloaded without asking");
        QVERIFY(!w.Modified());
        QCOMPARE(ui.Sections().ItemIndex(), 1);
        QCOMPARE(ui.Status(), QString("Reloaded: the file was changed by another program"));
        if (textView) {
            // The text view has to be refreshed as well; it shows the section's entries without
            // the header.
            QCOMPARE(ui.Memo().toPlainText(), QString("x=y\nz=w\nadded=1"));
        } else {
            QCOMPARE(ui.GridLines(), std::vector<std::string>({"x=y", "z=w", "added=1"}));
            QCOMPARE(ui.Grid().Row(), 2);
        }

        // The section shown is gone from the file: the first one is shown.
        WriteBytes(a, "[First]\none=1\n");
        // The section shown so far, [B], no longer exists in the new file, so the selection cannot
        // be kept.
        SwitchAwayAndBack(w);
        QTRY_COMPARE(ui.SectionCaptions(), QStringList({"First"}));
        QCOMPARE(ui.Sections().ItemIndex(), 0);
        QVERIFY(!w.Modified());
    }

    // A modified document is not reloaded behind the user's back: the question comes, once for
    // each change on disk.
    void modifiedDocumentAsksOnceOnActivation() {
        TEditedFile edited;
        auto& [f, a, w, ui] = edited;
        CliSet(a, "B", "added", "1");
        const std::string changed = ReadBytes(a);

        // One answer for one question: the second activation below has none waiting.
        f.Dialogs.AnswerMessage(TMsgResult::Cancel);
        SwitchAwayAndBack(w);
        QTRY_COMPARE(Messages(f).size(), std::size_t{1});
        QCOMPARE(Messages(f)[0].Text, ChangedText(a));
        SwitchAwayAndBack(w);
        // There is no event to wait for when nothing should happen, so a question that came late
        // is given a moment to show up.
        QTest::qWait(20);
        QCOMPARE(Messages(f).size(), std::size_t{1});
        QVERIFY(w.Modified());
        QCOMPARE(ReadBytes(a), changed);

        // A further change asks again; Overwrite saves the editor's version.
        CliSet(a, "B", "again", "1");
        // Lined up before the window is activated, because the question comes during the switch.
        f.Dialogs.AnswerMessage(TMsgResult::Overwrite);
        SwitchAwayAndBack(w);
        QTRY_COMPARE(Messages(f).size(), std::size_t{2});
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        // Both of the other program's entries, added and again, are gone: the file holds the
        // editor's version, with k=2.
        QCOMPARE(ReadBytes(a), Normal("[A]\nk=2\nname=alpha\n[B]\nx=y\nz=w\n"));
        QVERIFY(!w.Modified());
    }

    // Written again with the same bytes (or only touched): nothing to tell.
    void aRewriteWithTheSameBytesIsNoChange() {
        TEditedFile edited;
        auto& [f, a, w, ui] = edited;
        // Removing the file first makes the rewrite a new file with a new time. A check that went
        // by such marks alone would ask here; the contents have to decide.
        std::filesystem::remove(a);
        WriteBytes(a, kA);

        SwitchAwayAndBack(w);
        QTest::qWait(20);
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(f.Dialogs.Calls().empty(), "no question for the same bytes");
        QCOMPARE(TMemIniFile(a).GetString("A", "k", ""), std::string("2"));
    }

    void aFileDeletedOnDiskIsSavedAgainWithoutAsking() {
        TEditedFile edited;
        auto& [f, a, w, ui] = edited;
        std::filesystem::remove(a);

        SwitchAwayAndBack(w);
        QTest::qWait(20);
        // The missing file is neither reloaded as an empty document nor taken as saved.
        QVERIFY(w.Modified());
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Calls().empty(), "a deleted file is written again without asking");
        QCOMPARE(ReadBytes(a), Normal("[A]\nk=2\nname=alpha\n[B]\nx=y\nz=w\n"));
        QVERIFY(!w.Modified());
    }

    void saveAsOntoAnExistingNameAsks_data() {
        // The answers travel as int and are cast back when they are handed to the dialogs.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("written");
        QTest::newRow("yes") << QList<int>{int(TMsgResult::Yes)} << true << "victim.ini";
        QTest::newRow("yes, Backup off")
            << QList<int>{int(TMsgResult::Yes)} << false << "victim.ini";
        QTest::newRow("no, then cancel") << QList<int>{int(TMsgResult::No)} << true << "";
        QTest::newRow("no, then another name")
            << QList<int>{int(TMsgResult::No)} << true << "other.ini";
    }
    void saveAsOntoAnExistingNameAsks() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, backup);
        QFETCH(QString, written);
        TEditorFixture f;
        // The options have to be on disk before Start, as the window reads them when it starts.
        f.Write("Options.ini", std::string("[Options]\nBackup=") + (backup ? "1" : "0") + "\n");
        const std::string victim = f.Write("victim.ini", "[Victim]\nv=1\n");
        // Started without a file, so Ctrl+S has no name to save to and opens the save dialog.
        TfrmDazIrever& w = f.Start();
        const TWindowDriver ui(w);
        ui.FocusSections();
        // Insert adds a section and the typed caption names it, which gives the new document
        // something to save.
        ui.Key(Qt::Key_Insert);
        ui.TypeCaption("S");

        // The name is given without its extension. "victim" does not exist, but "victim.ini",
        // which it becomes, does, so the editor itself has to ask after the dialog has closed.
        f.Dialogs.AnswerSaveFile(Q(f.File("victim")));
        for (int answer : answers)
            f.Dialogs.AnswerMessage(static_cast<TMsgResult>(answer));
        if (written == "other.ini") {
            // After No the save dialog opens a second time and needs an answer of its own: another
            // name in this row, a cancel in the one with nothing written.
            f.Dialogs.AnswerSaveFile(Q(f.File("other")));
        } else if (written.isEmpty()) {
            f.Dialogs.CancelSaveFile();
        }
        ui.Key(Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
        const std::vector<TDialogCall> asked = Messages(f);
        // One question in every row: "other" becomes other.ini, which does not exist yet and is
        // written without asking.
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].Text, Q(victim) + " already exists.\nDo you want to replace it?");
        QVERIFY(asked[0].Buttons == TMsgButtons::YesNo);
        QVERIFY(asked[0].DefaultButton == TMsgResult::No);
        // Taken after the save, so the files below are compared with what the document holds now.
        const std::string saved = w.Document().SaveToText();
        if (written == "victim.ini") {
            QCOMPARE(ReadBytes(victim), saved);
            if (backup) {
                QCOMPARE(ReadBytes(victim + ".bak"), std::string("[Victim]\nv=1\n"));
            } else {
                // With Backup off the old contents are replaced without a copy.
                QVERIFY(!std::filesystem::exists(victim + ".bak"));
            }
            QCOMPARE(w.CurrentFile(), victim);
            QVERIFY(!w.Modified());
        } else {
            // Refusing leaves the existing file untouched and makes no backup of it.
            QCOMPARE(ReadBytes(victim), std::string("[Victim]\nv=1\n"));
            QVERIFY(!std::filesystem::exists(victim + ".bak"));
            // The dialog came again, on the name typed.
            const auto dialogs = f.Dialogs.CallsOf(TDialogKind::SaveFileName);
            QCOMPARE(dialogs.size(), std::size_t{2});
            QCOMPARE(dialogs[1].FileName, Q(f.File("victim")));
        }
        if (written == "other.ini") {
            QCOMPARE(ReadBytes(f.File("other.ini")), saved);
            QVERIFY(!w.Modified());
        }
        if (written.isEmpty()) {
            // Giving up the second dialog leaves the document untitled and unsaved, so the new
            // section is not lost.
            QVERIFY(w.IsNew());
            QVERIFY(w.Modified());
        }
    }

    // A save waits for another program's lock on the file, then writes.
    void aSaveWaitsForTheLockOfAnotherWriter() {
        TEditedFile edited;
        auto& [f, a, w, ui] = edited;
        auto holder = std::make_unique<TFileLock>();
        // A wait of zero takes the lock at once or fails; it has to be held before the thread
        // starts, or there would be nothing to wait for.
        QCOMPARE(holder->Acquire(a, std::chrono::milliseconds{0}), TLockResult::Locked);
        // The release needs a thread of its own because the save blocks this one while it waits.
        // The 200 ms have to stay shorter than the time a save is willing to wait.
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            holder->Release();
        });
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        // Joined before the checks: a failed check returns from the test, and destroying a thread
        // that is still joinable would end the program. The thread also uses holder by reference,
        // so it must be done before holder goes.
        release.join();
        QVERIFY2(f.Dialogs.Calls().empty(), qPrintable(f.Dialogs.Problems()));
        QCOMPARE(TMemIniFile(a).GetString("A", "k", ""), std::string("2"));
        QVERIFY(!w.Modified());
    }

    // A lock held for longer than the wait: the error box, the document unsaved, the file as
    // it was.
    void aSaveGivesUpOnALockHeldTooLong() {
        TEditedFile edited;
        auto& [f, a, w, ui] = edited;
        // Held beyond the save, so this test takes as long as the editor's full wait for a lock.
        TFileLock holder;
        QCOMPARE(holder.Acquire(a, std::chrono::milliseconds{0}), TLockResult::Locked);
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, Q(a) + " is locked by another program.");
        // The failed save must not clear the mark, or the window could later be closed without a
        // prompt and lose the edit.
        QVERIFY(w.Modified());
        QCOMPARE(ReadBytes(a), kA);
        // No backup shows that the lock is waited for before anything is written beside the file.
        QVERIFY(!std::filesystem::exists(a + ".bak"));
    }

    // A pipe whose writer stays open would block a read for ever: it, and a device, are refused
    // at once with the open error, at start-up and when opened later.
    void onlyRegularFilesAreOpened() {
        TEditorFixture f;
        const std::string fifo = f.File("fifo.ini");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        // On Linux, opening a pipe for both reading and writing does not wait for a partner. While
        // this end stays open, a reader gets neither data nor an end of file, so an editor that
        // tried to read would hang the test.
        const int writerEnd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        QVERIFY(writerEnd >= 0);

        TfrmDazIrever& w = f.Start({fifo});
        const TWindowDriver ui(w);
        auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, "Cannot open file " + Q(fifo) + ".");
        // The refused file leaves an ordinary untitled document, not one bound to the pipe's name.
        QVERIFY(w.IsNew());
        QCOMPARE(ui.Title(), QString("Untitled - Daz Irever"));

        // This device delivers zero bytes without end, so reading it to its end would not finish;
        // dropping it tests the second way to open a file.
        ui.Drop({"/dev/zero"});
        errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        // The error from start-up is still in the list, so the new one is at index 1.
        QCOMPARE(errors.size(), std::size_t{2});
        QCOMPARE(errors[1].Text, QString("Cannot open file /dev/zero."));
        QVERIFY(w.IsNew());
        ::close(writerEnd);
    }
};

// Supplies main with a QApplication, which the windows need; the moc file is included after it
// because the class is declared in this source file and not in a header.
QTEST_MAIN(DiskChangesTest)
#include "DiskChangesTest.moc"

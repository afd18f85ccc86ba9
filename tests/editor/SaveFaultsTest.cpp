// Saving from the window while the file system fails: the error box names the failure, the
// document stays open and marked modified with the user's edit, the file keeps its old bytes,
// no temporary file is left and no ".bak" changes. Once the fault is gone, Save writes the edit.
// Faults that rest on permission bits run as the unprivileged user 65534: when the tests run
// as root, the row starts this program again under setpriv for that row alone.

#include <QProcess>
#include <QTest>
#include <filesystem>
#include <map>
#include <optional>

#include <sys/mount.h>
#include <unistd.h>

#include "EditorFixture.h"
#include "WindowDriver.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

const std::string kOriginal = "[A]\nk=1\nname=alpha\n";
// Differs from kOriginal, so a save that overwrites an existing backup is noticed.
const std::string kOldBackup = "the backup of an earlier day\n";

// Some of these make the save fail, others it has to cope with; the error column of the rows tells
// which. The values pass through the test table as int.
enum class TFault {
    FileSizeLimit,
    FullDisk,
    MissingFolder,
    FolderAsTarget,
    LoopingLink,
    ReadOnlyFile,
    ReadOnlyFolderShortWrite,
    ReadOnlyFolder,
    SymbolicLink,
    HardLink,
    BackupIsAFile,
    BackupIsAFolder,
    BackupIsADanglingLink,
};

// Fills the file system holding dir until not one more block fits.
void FillUp(const std::string& dir) {
    // Each block is flushed at once, so a full disk sets the stream's error state and the next
    // write ends the loop. The filler file stays behind and holds the space until the test removes
    // it.
    std::ofstream filler(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        filler.flush();
}

}  // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void aFailedSaveLosesNothing_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("error");  // "create", "write", or empty for a successful save
        QTest::addColumn<bool>("unprivileged");
        // The unprivileged flag is set for rows that depend on permission bits, which root is not
        // held to.
        const auto row = [](const char* tag, TFault fault, const char* error, bool unprivileged) {
            QTest::newRow(tag) << static_cast<int>(fault) << QString(error) << unprivileged;
        };
        row("file-size limit", TFault::FileSizeLimit, "write", false);
        row("full disk", TFault::FullDisk, "write", false);
        row("missing folder", TFault::MissingFolder, "create", false);
        row("folder as target", TFault::FolderAsTarget, "create", false);
        row("looping link", TFault::LoopingLink, "create", false);
        row("read-only file", TFault::ReadOnlyFile, "create", true);
        row("read-only folder, short write", TFault::ReadOnlyFolderShortWrite, "write", true);
        row("read-only folder", TFault::ReadOnlyFolder, "", true);
        row("symbolic link", TFault::SymbolicLink, "", false);
        row("hard-linked file", TFault::HardLink, "", false);
        row(".bak is a file", TFault::BackupIsAFile, "", false);
        row(".bak is a folder", TFault::BackupIsAFolder, "", false);
        row(".bak is a dangling link", TFault::BackupIsADanglingLink, "", false);
    }
    void aFailedSaveLosesNothing() {
        QFETCH(int, fault);
        QFETCH(QString, error);
        QFETCH(bool, unprivileged);
        // The child process runs under another user id, so it fails this condition and goes on to
        // the body instead of starting a further child.
        if (unprivileged && ::geteuid() == 0) {
            RunRowUnprivileged();
            return;
        }
        const auto kind = static_cast<TFault>(fault);
        TEditorFixture f;
        f.Write("Options.ini", "[Options]\nBackup=1\n");
        const std::string folder = f.File("w");
        // The second folder holds the link's target or the second hard link. Listing it separately
        // shows whether the save left anything there.
        const std::string other = f.File("o");
        fs::create_directory(folder);
        fs::create_directory(other);
        // The QtTest macros return from the function on a failure or skip, so the unmount has to
        // sit in a destructor. Declared after the fixture, it runs before the fixture is
        // destroyed. MNT_DETACH lets the unmount go through even while a file there is still open.
        struct TUnmount {
            std::string Path;
            ~TUnmount() {
                if (!Path.empty()) ::umount2(Path.c_str(), MNT_DETACH);
            }
        } unmount;
        if (kind == TFault::FullDisk) {
            // Mounted before a.ini is written, since a later mount would hide the file. The size
            // of 64k leaves room for no more than sixteen blocks of 4096 bytes, so filling it is
            // quick.
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
                QSKIP("cannot mount a small file system here");
            }
            // Set once the mount has succeeded; an empty path tells the destructor that there is
            // nothing to unmount.
            unmount.Path = folder;
        }

        // The file saved to: a.ini, or the file its link points to.
        const std::string path = folder + "/a.ini";
        const std::string backup = path + ".bak";
        std::string file = path;
        if (kind == TFault::SymbolicLink) {
            file = other + "/a.ini";
            WriteBytes(file, kOriginal);
            // A relative target is resolved from the folder of the link, so this leads from
            // w/a.ini to o/a.ini.
            fs::create_symlink("../o/a.ini", path);
        } else {
            WriteBytes(path, kOriginal);
        }
        if (kind == TFault::HardLink) fs::create_hard_link(path, other + "/a.ini");
        if (kind == TFault::BackupIsAFile) WriteBytes(backup, kOldBackup);
        if (kind == TFault::BackupIsAFolder) fs::create_directory(backup);
        // The target does not exist, so a check that follows links would call the name free
        // although the link occupies it.
        if (kind == TFault::BackupIsADanglingLink) fs::create_symlink("nowhere", backup);

        // The file is opened and edited while all is still well; the faults that concern the save
        // itself are set up after that.
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        ui.EditCell(1, 1, "edited");
        ui.FocusSections();
        // Checked before the save, so that the later checks of Modified speak about the save and
        // not about the edit.
        QVERIFY(w.Modified());

        // Declared outside the switch because the limit has to last through the save, and optional
        // so that it can be lifted right after it.
        std::optional<TFileSizeLimit> limit;
        switch (kind) {
            case TFault::FileSizeLimit:
                // The original has 19 bytes. With k=edited the text needs at least 24, so the
                // write breaks off part-way, while a backup of the old file still fits.
                limit.emplace(kOriginal.size());
                break;
            case TFault::FullDisk:
                FillUp(folder);
                break;
            case TFault::MissingFolder:
                // Takes a.ini along with the folder, so the document then exists in memory alone.
                fs::remove_all(folder);
                break;
            case TFault::FolderAsTarget:
                fs::remove(path);
                fs::create_directory(path);
                break;
            case TFault::LoopingLink:
                fs::remove(path);
                // a.ini points to loop and loop points back to a.ini, so resolving the name never
                // reaches a file.
                fs::create_symlink("loop", path);
                fs::create_symlink("a.ini", folder + "/loop");
                break;
            case TFault::ReadOnlyFile:
                fs::permissions(path, fs::perms::owner_read);
                break;
            case TFault::ReadOnlyFolderShortWrite:
                // Both faults apply: the folder admits no new file, so the save must write into
                // a.ini itself, and the size limit then cuts that write short. The old bytes have
                // to be back afterwards.
                limit.emplace(kOriginal.size());
                [[fallthrough]];
            case TFault::ReadOnlyFolder:
                // Without write permission on the folder no file in it can be created, renamed or
                // removed, but the existing a.ini can still be opened for writing. That is why the
                // row without the size limit expects success.
                fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
                break;
            default:
                break;
        }
        // Taken after the fault is in place, so the filler, the links or the folder at a.ini
        // belong to the expected state. It is not const because a new backup may be added to it
        // below.
        auto before = FolderListing(folder);
        const auto otherBefore = FolderListing(other);

        ui.Key(Qt::Key_S, Qt::ControlModifier);
        // Lifted before anything else is done, so that the checks and the second save run without
        // it.
        limit.reset();
        std::error_code ignored;
        // Gives the owner full access to the folder again for the checks and the clean-up. The
        // error_code form is needed because the folder is gone in the missing-folder row and the
        // other form would throw.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);

        auto after = FolderListing(folder);
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        if (error.isEmpty()) {
            QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors[0].Text));
            QVERIFY(!w.Modified());
            // Read through a new object from the disk, so this proves the file's content and not
            // the window's copy.
            QCOMPARE(TMemIniFile(path).GetString("A", "k", ""), std::string("edited"));
            // A backup holds the old file where the name was free; a taken name stays as it was.
            if (!before.count("a.ini.bak") && kind != TFault::ReadOnlyFolder) {
                // A read-only folder is left out because no backup can be created there. If the
                // backup is missing, the lookup gives an empty string and the comparison fails.
                QCOMPARE(after["a.ini.bak"], "file " + kOriginal);
            }
            if (before.count("a.ini.bak")) QCOMPARE(after["a.ini.bak"], before["a.ini.bak"]);
            // The save has to go through the link to its target and not put a plain file in the
            // link's place.
            if (kind == TFault::SymbolicLink) QVERIFY(fs::is_symlink(path));
            // The other name still has the old bytes, so the save must give a.ini a new file
            // instead of writing into the one both names share.
            if (kind == TFault::HardLink) QCOMPARE(ReadBytes(other + "/a.ini"), kOriginal);
            // No temporary file or backup may appear beside the link's target.
            QCOMPARE(FolderListing(other).size(), otherBefore.size());
            return;
        }

        const QString expected = error == "create"
                                     ? "Cannot create file " + QString::fromStdString(path) + "."
                                     : QString("Stream write error.");
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, expected);
        QVERIFY(w.Modified());
        QVERIFY(ui.Title().startsWith("*"));
        QCOMPARE(ui.Status(), QString("Modified"));
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("edited"));
        // The old file as it was, no temporary file; a backup made before the write failed
        // holds the old file too.
        if (after.count("a.ini.bak") && !before.count("a.ini.bak")) {
            QCOMPARE(after["a.ini.bak"], "file " + kOriginal);
            // Accepts the new backup as the one permitted difference, so the comparison of the
            // whole listings below still catches a leftover temporary file.
            before["a.ini.bak"] = after["a.ini.bak"];
        }
        QCOMPARE(after, before);
        // In some rows the path is missing, a folder or a loop of links. The error_code form then
        // answers false instead of throwing, and there are no old bytes to compare.
        if (fs::is_regular_file(path, ignored)) QCOMPARE(ReadBytes(path), kOriginal);

        // Once the fault is gone, the edit is saved.
        switch (kind) {
            case TFault::FullDisk:
                fs::remove(folder + "/filler");
                break;
            case TFault::MissingFolder:
                // The folder alone is made again; the save has to create a.ini anew from the
                // document in memory.
                fs::create_directory(folder);
                break;
            case TFault::FolderAsTarget:
            case TFault::LoopingLink:
                // Removes the empty folder, or the link itself and not what it points to, so the
                // name is free for the save.
                fs::remove(path);
                break;
            case TFault::ReadOnlyFile:
                fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
                break;
            // The size limit and the folder's permissions were already put right directly after
            // the first save.
            default:
                break;
        }
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        // The list of calls keeps growing, so a count of one means the second save added no error
        // to the first.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{1});
        QVERIFY(!w.Modified());
        QCOMPARE(TMemIniFile(path).GetString("A", "k", ""), std::string("edited"));
    }

    // A save cut off while writing in place left a recovery copy: opening the file says so and
    // offers to put the earlier content back.
    void aRecoveryCopyIsOfferedWhenTheFileIsOpened_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restored") << true;
        QTest::newRow("declined") << false;
    }
    void aRecoveryCopyIsOfferedWhenTheFileIsOpened() {
        QFETCH(bool, restore);
        TEditorFixture f;
        const std::string path = f.Write("a.ini", "[A]\nk=torn");
        const std::string copy = f.Write(".a.ini.recovery-4242-0badc0de", kOriginal);
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
        // Queued before Start, because the question comes up while the file is being opened.
        f.Dialogs.AnswerMessage(restore ? TMsgResult::Yes : TMsgResult::No);
        TfrmDazIrever& w = f.Start({path});
        const auto asked = f.Dialogs.CallsOf(TDialogKind::MessageBox);
        QCOMPARE(asked.size(), std::size_t{1});
        QCOMPARE(asked[0].Text, "A save of " + QString::fromStdString(path) +
                                    " was interrupted. Its earlier content was kept in " +
                                    QString::fromStdString(copy) +
                                    ".\n\nRestore that content now?");
        QCOMPARE(asked[0].Buttons, TMsgButtons::YesNo);
        QCOMPARE(w.CurrentFile(), path);
        // Yes loads the earlier content, with k=1; No opens the file as the interrupted save left
        // it.
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string(restore ? "1" : "torn"));
        QCOMPARE(ReadBytes(path), restore ? kOriginal : std::string("[A]\nk=torn"));
        // The copy goes once its content is back in the file. After a No it stays, as it is then
        // the one place that still holds that content.
        QCOMPARE(fs::exists(copy), !restore);
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // The prompt's Yes before New: the failed write abandons New, the document stays.
    void aFailedSaveInThePromptKeepsTheDocument() {
        TEditorFixture f;
        const std::string path = f.Write("a.ini", kOriginal);
        TfrmDazIrever& w = f.Start({path});
        const TWindowDriver ui(w);
        ui.EditCell(1, 1, "edited");
        ui.FocusSections();
        {
            // Lives in a block of its own, so the limit ends before the checks. As in the rows
            // above, the original fits into it and the edited text does not.
            TFileSizeLimit limit(kOriginal.size());
            f.Dialogs.AnswerMessage(TMsgResult::Yes);
            // Ctrl+N on a modified document asks about saving first, and the Yes queued above
            // leads to the write that fails.
            ui.Key(Qt::Key_N, Qt::ControlModifier);
        }
        const auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, QString("Stream write error."));
        QVERIFY(!w.IsNew());
        QVERIFY(w.Modified());
        QCOMPARE(w.CurrentFile(), path);
        QCOMPARE(w.Document().GetString("A", "k", ""), std::string("edited"));
        QCOMPARE(ReadBytes(path), kOriginal);
        QCOMPARE(FolderListing(f.Dir()).size(), std::size_t{2});  // a.ini and Options.ini
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

    // Options.ini that cannot be read: reported once at start-up; the program runs on the
    // defaults, keeps its recent list in memory and never writes over that file.
    void anUnreadableSettingsFileIsReportedOnceAndNeverWritten() {
        if (::geteuid() == 0) {
            RunRowUnprivileged();
            return;
        }
        TEditorFixture f;
        const std::string options = f.Write("Options.ini", "[Options]\nFontSize=12\n");
        // Write permission without read permission: reading fails, but a write would succeed.
        // Unchanged bytes at the end therefore show that the program held back and was not merely
        // stopped by the system.
        fs::permissions(options, fs::perms::owner_write);
        const std::string a = f.Write("a.ini", kOriginal);
        const std::string b = f.Write("b.ini", kOriginal);
        TfrmDazIrever& w = f.Start({a});
        const TWindowDriver ui(w);
        auto errors = f.Dialogs.CallsOf(TDialogKind::ShowError);
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors[0].Text, "Cannot open file " + QString::fromStdString(options) + ".");
        QCOMPARE(w.CurrentFile(), a);

        ui.Drop({b});
        QCOMPARE(w.CurrentFile(), b);
        QCOMPARE(ui.HistoryCaptions().size(), 2);
        ui.EditCell(1, 1, "edited");
        ui.FocusSections();
        ui.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(w.close());
        // Still one error after opening a second file, saving it and closing the window, so none
        // of these steps reports the settings file again.
        QCOMPARE(f.Dialogs.CallsOf(TDialogKind::ShowError).size(), std::size_t{1});
        QCOMPARE(TMemIniFile(b).GetString("A", "k", ""), std::string("edited"));
        // The test needs read permission to look at the bytes itself.
        fs::permissions(options, fs::perms::owner_read, fs::perm_options::add);
        QCOMPARE(ReadBytes(options), std::string("[Options]\nFontSize=12\n"));
        QVERIFY2(f.Dialogs.Problems().isEmpty(), qPrintable(f.Dialogs.Problems()));
    }

private:
    // Runs the current test (row) in a new process of this program as user 65534.
    static void RunRowUnprivileged() {
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // QtTest takes "function:tag" as an argument to run a single row, for example
        // "aFailedSaveLosesNothing:read-only file". A test without rows has an empty tag and is
        // named by its function alone.
        const QString test = tag.isEmpty()
                                 ? QString(QTest::currentTestFunction())
                                 : QString("%1:%2").arg(QTest::currentTestFunction(), tag);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Recovery copies of in-place saves go to a state folder that user may write to.
        TTempDir state;
        // The folder belongs to the user running the tests, so it is opened to everyone for the
        // child to write in.
        fs::permissions(state.Path(), fs::perms::all);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_STATE_HOME", QString::fromStdString(state.Path()));
        child.setProcessEnvironment(environment);
        // The supplementary groups are cleared as well, since one inherited from root could still
        // grant access that the row expects to be refused.
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                QCoreApplication::applicationFilePath(), test});
        // This leaves just the helper and not the test that called it, as do the checks below. The
        // callers therefore return right after the call.
        if (!child.waitForStarted()) QSKIP("setpriv is not available here");
        // Waits up to two minutes; a child that hangs fails the row instead of blocking the whole
        // run.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        // A test program that skips its row still exits with 0, so without this check the row
        // would pass although nothing was tested.
        QVERIFY2(!output.contains("SKIP"), output.constData());
        // Whether the save in the child succeeded or failed, no recovery copy may be left once it
        // has ended.
        QCOMPARE(FolderListing(state.Path() + "/DazIrever").size(), std::size_t{0});
    }
};

QTEST_MAIN(SaveFaultsTest)
#include "SaveFaultsTest.moc"

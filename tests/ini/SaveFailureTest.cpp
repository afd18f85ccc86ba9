// Saving never loses data: failures leave the original as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Errors.h"
#include "ini/MemIniFile.h"
#include "platform/FileSystem.h"
#include "support/StateDir.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace {

// Ends with the blank line a save puts after a section, so a section added later follows these
// bytes directly.
const std::string kOriginal = "[Old]\r\nkeep=me\r\n\r\n";

// Loads what stands at the path and adds 2000 lines of at least 11 bytes each, over 22,000 bytes
// in all, so that a file size limit of 4096 cuts the save short.
TMemIniFile BigDocument(const std::string& path) {
    TMemIniFile ini(path);
    for (int i = 0; i < 2000; ++i)
        ini.WriteString("New", "key" + std::to_string(i), "value");
    return ini;
}

// OtherError also covers an exception of the right type whose message is not the expected one.
enum class TOutcome { Saved, CreateError, WriteError, OtherError };

// Turns every exception into a result, so that callers can undo a lowered limit before they check
// anything. A creation error counts only if its message ends with the document's own path.
TOutcome TrySave(TMemIniFile& ini) {
    try {
        ini.Save();
        return TOutcome::Saved;
    } catch (const EFCreateError& e) {
        return e.Message() == "Cannot create file " + ini.Path() ? TOutcome::CreateError
                                                                 : TOutcome::OtherError;
    } catch (const EWriteError& e) {
        return e.Message() == "Stream write error" ? TOutcome::WriteError : TOutcome::OtherError;
    } catch (...) {
        return TOutcome::OtherError;
    }
}

// Each test gets a new folder holding only doc.ini with kOriginal, and a state folder in which
// recovery copies can be looked for.
class SaveFailure : public ::testing::Test {
protected:
    // Opens the folder to every user: some tests save as an unprivileged user, who must be stopped
    // only by the modes the test itself sets.
    void SetUp() override {
        ::chmod(dir.Path().c_str(), 0777);
        WriteBytes(path, kOriginal);
    }
    // The count takes in doc.ini itself, so 1 means that nothing else is in the folder; a leftover
    // temporary file would make it 2.
    void ExpectOriginalUntouched(int entries = 1) {
        EXPECT_EQ(ReadBytes(path), kOriginal);
        EXPECT_EQ(CountEntries(dir.Path()), entries) << "a temporary file was left behind";
    }

    TStateDir state;
    TTempDir dir;
    // Initialized from dir, which must therefore stay declared before it.
    std::string path = dir.File("doc.ini");
};

}  // namespace

// Three targets that can't be created: a file below folders that do not exist, a folder, and an
// empty path. None of the attempts may touch doc.ini beside them.
TEST_F(SaveFailure, MissingFolderAndFolderTargetCannotBeCreated) {
    TMemIniFile missing(dir.File("no/such/folder/doc.ini"));
    missing.WriteString("S", "k", "v");
    EXPECT_EQ(TrySave(missing), TOutcome::CreateError);

    TMemIniFile folder(dir.Path());
    folder.WriteString("S", "k", "v");
    EXPECT_EQ(TrySave(folder), TOutcome::CreateError);

    TMemIniFile empty("");
    EXPECT_EQ(TrySave(empty), TOutcome::CreateError);
    ExpectOriginalUntouched();
}

TEST_F(SaveFailure, ShortWriteLeavesTheOriginal) {
    TMemIniFile ini = BigDocument(path);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so the result is kept and the limit restored before
    // anything is checked or saved again.
    const TOutcome outcome = TrySave(ini);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_EQ(outcome, TOutcome::WriteError);
    ExpectOriginalUntouched();
    // The model is unchanged and a later save succeeds.
    EXPECT_EQ(TrySave(ini), TOutcome::Saved);
    EXPECT_EQ(ReadBytes(path), ini.SaveToText());
}

TEST(SaveOnAFullDisk, LeavesTheOriginalAndNoTemporaryFile) {
    // A 64 KiB file system of its own, where mounting is allowed (root); the document needs more.
    TTempDir dir;
    // Needs the right to mount; without it the test is skipped, not failed.
    if (::mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    // Unmounts on every way out of the test, a failed check included. Declared after dir, it is
    // destroyed first, so the mount is gone before the folder's own destructor runs.
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{dir.Path()};
    const std::string path = dir.File("doc.ini");
    // Must come after the mount, which would otherwise hide the file.
    WriteBytes(path, kOriginal);
    TMemIniFile ini = BigDocument(path);
    // 20000 lines of at least 11 bytes make 220,000 bytes or more, against the 65,536 the file
    // system holds; the entries of BigDocument alone could fit.
    for (int i = 0; i < 20000; ++i)
        ini.WriteString("More", "key" + std::to_string(i), "value");
    EXPECT_EQ(TrySave(ini), TOutcome::WriteError);
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_EQ(CountEntries(dir.Path()), 1) << "a temporary file was left behind";
}

// The folder is writable, so a new file could be renamed over this one; the file's own mode must
// still prevent the save. Root is not bound by mode bits, hence the unprivileged user.
TEST_F(SaveFailure, ReadOnlyFileIsNotReplaced) {
    ::chmod(path.c_str(), 0444);
    const bool ran = RunUnprivileged([this] {
        TMemIniFile ini(path);
        ini.WriteString("S", "k", "v");
        EXPECT_EQ(TrySave(ini), TOutcome::CreateError);
    });
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
    ExpectOriginalUntouched();
    EXPECT_TRUE(state.Copies().empty()) << "the recovery copy was left";
}

// The folder takes no new names, so no temporary file can be made there. An existing writable file
// can still be saved, while fresh.ini, which would need a new name, cannot.
TEST_F(SaveFailure, ReadOnlyFolderWritesAWritableFileInPlace) {
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.Path().c_str(), 0555);
    const bool ran = RunUnprivileged([this] {
        TMemIniFile ini(path);
        ini.WriteString("S", "k", "v");
        EXPECT_EQ(TrySave(ini), TOutcome::Saved);
        TMemIniFile fresh(dir.File("fresh.ini"));
        fresh.WriteString("S", "k", "v");
        EXPECT_EQ(TrySave(fresh), TOutcome::CreateError);
    });
    ::chmod(dir.Path().c_str(), 0777);
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(ReadBytes(path), "[Old]\r\nkeep=me\r\n\r\n[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(CountEntries(dir.Path()), 1);
    EXPECT_TRUE(state.Copies().empty()) << "the recovery copy was left";
}

// Here the write can only go to the original itself and is cut off at 4096 bytes, yet the old
// content must be there afterwards. Its 18 bytes fit under the limit.
TEST_F(SaveFailure, ReadOnlyFolderWithShortWriteKeepsTheOriginal) {
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.Path().c_str(), 0555);
    const bool ran = RunUnprivileged([this] {
        TMemIniFile ini = BigDocument(path);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const TOutcome outcome = TrySave(ini);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_EQ(outcome, TOutcome::WriteError);
    });
    ::chmod(dir.Path().c_str(), 0777);
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
    ExpectOriginalUntouched();
    EXPECT_TRUE(state.Copies().empty()) << "the recovery copy was left";
}

TEST_F(SaveFailure, SaveKeepsPermissionBitsAndLeavesNoTemporaryFile) {
    ::chmod(path.c_str(), 0640);
    TMemIniFile ini(path);
    ini.WriteString("S", "k", "v");
    ASSERT_EQ(TrySave(ini), TOutcome::Saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(CountEntries(dir.Path()), 1);
}

// The link's target is relative and so is looked up in the link's own folder, whatever the working
// directory is.
TEST_F(SaveFailure, SymbolicLinksAreWrittenThrough) {
    ASSERT_EQ(::symlink("doc.ini", dir.File("link.ini").c_str()), 0);
    TMemIniFile ini(dir.File("link.ini"));
    EXPECT_EQ(ini.GetString("Old", "keep", ""), "me");
    ini.WriteString("S", "k", "v");
    ASSERT_EQ(TrySave(ini), TOutcome::Saved);
    // A save that renamed its new file over the link would leave a regular file here and the old
    // text in doc.ini.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
    EXPECT_EQ(ReadBytes(path), ini.SaveToText());

    // A dangling link creates its target; a loop cannot be written.
    ASSERT_EQ(::symlink("target.ini", dir.File("dangling.ini").c_str()), 0);
    TMemIniFile dangling(dir.File("dangling.ini"));
    dangling.WriteString("S", "k", "v");
    ASSERT_EQ(TrySave(dangling), TOutcome::Saved);
    EXPECT_EQ(ReadBytes(dir.File("target.ini")), "[S]\r\nk=v\r\n\r\n");
    ASSERT_EQ(::symlink("loop2.ini", dir.File("loop1.ini").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.ini", dir.File("loop2.ini").c_str()), 0);
    EXPECT_THROW(TMemIniFile{dir.File("loop1.ini")}, EFOpenError);
    // Constructing with the looping path throws at once, so the document starts without a path and
    // is given it later; only then can the save itself be tried.
    TMemIniFile loop(std::string{});
    loop.ChangePath(dir.File("loop1.ini"), false);
    loop.WriteString("S", "k", "v");
    EXPECT_EQ(TrySave(loop), TOutcome::CreateError);
}

TEST_F(SaveFailure, BackupNeverReplacesAndNeverMovesTheOriginal) {
    const std::string backup = path + ".bak";
    ASSERT_TRUE(MakeBackup(path, backup));
    EXPECT_EQ(ReadBytes(backup), kOriginal);
    EXPECT_EQ(ReadBytes(path), kOriginal);

    TMemIniFile ini(path);
    ini.WriteString("S", "k", "v");
    ASSERT_EQ(TrySave(ini), TOutcome::Saved);
    EXPECT_EQ(ReadBytes(backup), kOriginal);  // the save replaced the name, not the shared content
    // The file now has a section the backup lacks, so a second backup that replaced the first
    // would show in the next check.
    EXPECT_FALSE(MakeBackup(path, backup));
    EXPECT_EQ(ReadBytes(backup), kOriginal);

    // Whatever stands under the backup name stays: a folder, a dangling link.
    std::filesystem::create_directory(dir.File("b.ini.bak"));
    WriteBytes(dir.File("b.ini"), "x");
    EXPECT_FALSE(MakeBackup(dir.File("b.ini"), dir.File("b.ini.bak")));
    ASSERT_EQ(::symlink("nowhere", dir.File("c.ini.bak").c_str()), 0);
    WriteBytes(dir.File("c.ini"), "x");
    EXPECT_FALSE(MakeBackup(dir.File("c.ini"), dir.File("c.ini.bak")));
    // Had the dangling link been followed, its target would now exist.
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_FALSE(MakeBackup(dir.File("missing.ini"), dir.File("missing.ini.bak")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.ini.bak")));
}

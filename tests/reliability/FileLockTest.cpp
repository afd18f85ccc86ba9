// TFileLock: the lock every read-modify-write holds. Two holders exclude each other, whatever the
// target is (a file, a file not made yet, a file in a folder that takes no new file); a holder
// that replaced the file hands the lock on to the new file; pipes never hang it; Options.ini and
// the registry store give up on a lock held too long.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "base/Errors.h"
#include "platform/FileLock.h"
#include "platform/Registry.h"
#include "settings/Options.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kNoWait{0};

struct TTarget {
    const char* Name;
    // Prepares dir (made by root when the test runs as root) and gives the path to lock.
    std::function<std::string(const TTempDir& dir)> Make;
};

// Two lock objects of one process exclude each other as two processes do (each has its own
// open file): the second gives up while the first holds it and gets it once it is let go.
void ExpectExclusive(const std::string& path) {
    TFileLock first;
    ASSERT_EQ(first.Acquire(path, kNoWait), TLockResult::Locked);
    EXPECT_TRUE(first.Held());
    TFileLock second;
    EXPECT_EQ(second.Acquire(path, milliseconds{20}), TLockResult::Busy);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(path, kNoWait), TLockResult::Locked);
    EXPECT_TRUE(second.Held());
}

TEST(FileLockTest, TwoHoldersExcludeEachOtherForEveryKindOfTarget) {
    const TTarget targets[] = {
        {"existing file",
         [](const TTempDir& dir) {
             WriteBytes(dir.File("a.ini"), "[S]\r\n");
             return dir.File("a.ini");
         }},
        {"file not made yet", [](const TTempDir& dir) { return dir.File("new.ini"); }},
        {"read-only file",
         [](const TTempDir& dir) {
             WriteBytes(dir.File("ro.ini"), "[S]\r\n");
             ::chmod(dir.File("ro.ini").c_str(), 0444);
             return dir.File("ro.ini");
         }},
    };
    for (const TTarget& target : targets) {
        SCOPED_TRACE(target.Name);
        TTempDir dir;
        ExpectExclusive(target.Make(dir));
    }
}

// A folder that takes no new file (no lock file can be made there) still gives a lock, for a
// file in it and for a name not made yet.
TEST(FileLockTest, AReadOnlyFolderStillLocks) {
    TTempDir dir;
    WriteBytes(dir.File("a.ini"), "[S]\r\n");
    ASSERT_EQ(::chmod(dir.File("a.ini").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const bool ran = RunUnprivileged([&dir] {
        ASSERT_NE(::access(dir.Path().c_str(), W_OK), 0) << "the folder must refuse new files";
        ExpectExclusive(dir.File("a.ini"));
        ExpectExclusive(dir.File("not-made.ini"));
    });
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user";
}

// A file not made yet is locked where its name leads: through a dangling link, the folder the
// save will make the file in, so that a writer naming the target itself is kept out too.
TEST(FileLockTest, AFileNotMadeYetIsLockedWhereALinkLeads) {
    TTempDir dir;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("links").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("../real/new.ini", dir.File("links/new.ini").c_str()), 0);
    TFileLock first;
    ASSERT_EQ(first.Acquire(dir.File("links/new.ini"), kNoWait), TLockResult::Locked);
    TFileLock second;
    EXPECT_EQ(second.Acquire(dir.File("real/new.ini"), kNoWait), TLockResult::Busy);
    first.Release();
    ExpectExclusive(dir.File("links/new.ini"));
}

// A folder this user may write to but not read (0733) takes no lock: a file not made yet there
// cannot be written safely, and the writer is told so instead of going ahead unlocked.
TEST(FileLockTest, AFolderThatCannotBeReadGivesNoLockForANewFile) {
    TTempDir dir;
    WriteBytes(dir.File("a.ini"), "[S]\r\n");
    ASSERT_EQ(::chmod(dir.File("a.ini").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0733), 0);
    const bool ran = RunUnprivileged([&dir] {
        TFileLock lock;
        EXPECT_EQ(lock.Acquire(dir.File("new.ini"), kNoWait), TLockResult::Unavailable);
        try {
            lock.Take(dir.File("new.ini"), kNoWait);
            ADD_FAILURE() << "Take went ahead without a lock";
        } catch (const ELockUnavailable& error) {
            EXPECT_EQ(error.Message(),
                      "Cannot lock " + dir.File("new.ini") + ": its folder cannot be read");
        }
        // An existing file there locks as any other.
        ExpectExclusive(dir.File("a.ini"));
    });
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user";
}

// While one holder keeps the lock on path, a writer waits for it; then change puts a new file
// at path and the holder lets go. The writer that waited must end up holding the lock of the
// new file, or a third writer could take that one at the same time.
void ExpectWaiterHoldsTheNewFile(const std::string& path, const std::function<void()>& change) {
    TFileLock first;
    ASSERT_EQ(first.Acquire(path, kNoWait), TLockResult::Locked);

    TLockResult waited = TLockResult::Busy;
    TFileLock second;
    std::thread waiter([&] { waited = second.Acquire(path, milliseconds{60000}); });
    std::this_thread::sleep_for(milliseconds(50));
    change();
    first.Release();
    waiter.join();

    ASSERT_EQ(waited, TLockResult::Locked);
    TFileLock third;
    EXPECT_EQ(third.Acquire(path, kNoWait), TLockResult::Busy);
}

// A save puts a new file in place of the locked one.
TEST(FileLockTest, AWaiterEndsUpHoldingTheFileThatReplacedTheLockedOne) {
    TTempDir dir;
    const std::string path = dir.File("a.ini");
    WriteBytes(path, "old");
    ExpectWaiterHoldsTheNewFile(path, [&] {
        WriteBytes(dir.File("a.ini.tmp"), "new");
        ASSERT_EQ(std::rename(dir.File("a.ini.tmp").c_str(), path.c_str()), 0);
    });
}

// A writer that waited on the folder of a file not made yet, while another made it.
TEST(FileLockTest, AWaiterOnAFileNotMadeYetEndsUpHoldingTheFileOnceMade) {
    TTempDir dir;
    const std::string path = dir.File("new.ini");
    ExpectWaiterHoldsTheNewFile(path, [&] { WriteBytes(path, "made"); });
}

// Nothing is read back and rewritten in a pipe or a folder: no lock is taken there, and the
// pipe is never opened (its open or read could wait for a writer).
TEST(FileLockTest, PipesAndFoldersAreLeftAloneAtOnce) {
    TTempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.Path(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        TFileLock lock;
        EXPECT_EQ(lock.Acquire(path, milliseconds{60000}), TLockResult::Locked);
        EXPECT_FALSE(lock.Held());
    }
}

// Options.ini and the registry store are written under the same lock: a holder that keeps it
// past the wait makes the write fail as an unwritable file does, and nothing changes.
TEST(FileLockTest, SettingsAndRegistryWritesGiveUpOnALockHeldTooLong) {
    TTempDir dir;
    const std::string options = dir.File("Options.ini");
    WriteBytes(options, "[Options]\r\nFontSize=10\r\n");
    TIniOptions store;
    store.OpenOptions(options);
    store.FontSize = 12;
    store.WriteOptions();
    const std::string registryPath = dir.File("registry.txt");
    TRegistry registry(registryPath);
    ASSERT_TRUE(registry.OpenRegKey("Software\\Test", true));
    const std::string registryBefore = ReadBytes(registryPath);

    TFileLock optionsHolder;
    ASSERT_EQ(optionsHolder.Acquire(options, kNoWait), TLockResult::Locked);
    TFileLock registryHolder;
    ASSERT_EQ(registryHolder.Acquire(registryPath, kNoWait), TLockResult::Locked);
    EXPECT_THROW(store.UpdateOptionsFile(), EFileLocked);
    EXPECT_THROW(registry.WriteRegString("Value", "1"), ERegistryException);
    EXPECT_EQ(ReadBytes(options), "[Options]\r\nFontSize=10\r\n");
    EXPECT_EQ(ReadBytes(registryPath), registryBefore);

    optionsHolder.Release();
    registryHolder.Release();
    store.UpdateOptionsFile();
    registry.WriteRegString("Value", "1");
    EXPECT_NE(ReadBytes(options).find("FontSize=12"), std::string::npos);
    EXPECT_NE(ReadBytes(registryPath), registryBefore);
}

}  // namespace

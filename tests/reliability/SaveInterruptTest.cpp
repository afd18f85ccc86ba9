// A save cut off at a chosen point, by SIGKILL or by a signal the program cleans up after. A
// killed save leaves the file whole (old or new) or a whole recovery copy that the next open
// finds; an interrupted one leaves no temporary file. The save runs in a child process that
// stops itself from the test hook at the chosen point.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "ini/MemIniFile.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryCopy.h"
#include "platform/SignalCleanup.h"
#include "support/StateDir.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Where the child stops, and how.
TSavePoint gPoint = TSavePoint::TemporaryFile;
std::uint64_t gAfterBytes = 0;
int gSignal = SIGKILL;

void StopHere(TSavePoint point, std::uint64_t bytes) {
    if (point == gPoint && bytes >= gAfterBytes) ::raise(gSignal);
}

// About 3 MiB, so that each file is written in several pieces.
std::string OldText() {
    std::string text = "[Old]\r\n";
    for (int i = 0; text.size() < (3u << 20); ++i)
        text += "key" + std::to_string(i) + "=the old value of some length\r\n";
    return text + "\r\n";
}

enum class TPlace { ReadOnlyFolder, GroupShared, Writable };

struct TInterruptCase {
    const char* Name;
    TPlace Place;
    TSavePoint Point;
    std::uint64_t AfterBytes;
    int Signal;
    // What is found afterwards.
    bool FileIsOld;      // else new (or torn, when a recovery copy is expected)
    bool FileIsTorn;     // neither old nor new
    int RecoveryCopies;  // complete copies holding the old bytes
    bool CleanFolders;   // nothing but the file in its folder and no state files
};

void PrintTo(const TInterruptCase& c, std::ostream* os) {
    *os << c.Name;
}

constexpr gid_t kGroup = 1234;

const TInterruptCase kCases[] = {
    // Written in place (the folder takes no new file): the recovery copy is in the state folder.
    {"KilledWritingInPlace", TPlace::ReadOnlyFolder, TSavePoint::InPlace, 1, SIGKILL, false, true,
     1, false},
    {"KilledWithTheCopyReady", TPlace::ReadOnlyFolder, TSavePoint::RecoveryCopyReady, 0, SIGKILL,
     true, false, 1, false},
    {"KilledWritingTheCopy", TPlace::ReadOnlyFolder, TSavePoint::RecoveryCopy, 1, SIGKILL, true,
     false, 0, false},
    // Written in place (a new file could not keep the owner): the copy is beside the file.
    {"GroupSharedKilledWritingInPlace", TPlace::GroupShared, TSavePoint::InPlace, 1, SIGKILL, false,
     true, 1, false},
    // A replace killed: the old file, whole.
    {"KilledWritingTheNewFile", TPlace::Writable, TSavePoint::TemporaryFile, 1, SIGKILL, true,
     false, 0, false},
    // Interrupted: the temporary file goes with the process.
    {"InterruptedWritingTheNewFile", TPlace::Writable, TSavePoint::TemporaryFile, 1, SIGINT, true,
     false, 0, true},
    {"TerminatedWritingTheNewFile", TPlace::Writable, TSavePoint::TemporaryFile, 1, SIGTERM, true,
     false, 0, true},
    {"HungUpWritingTheNewFile", TPlace::Writable, TSavePoint::TemporaryFile, 1, SIGHUP, true, false,
     0, true},
    {"TerminatedWritingTheCopy", TPlace::ReadOnlyFolder, TSavePoint::RecoveryCopy, 1, SIGTERM, true,
     false, 0, true},
    // A signal while the file is written in place waits until the file is whole again.
    {"TerminatedWritingInPlace", TPlace::ReadOnlyFolder, TSavePoint::InPlace, 1, SIGTERM, false,
     false, 0, true},
};

class SaveInterrupt : public ::testing::TestWithParam<TInterruptCase> {};

TEST_P(SaveInterrupt, LeavesAWholeFileOrAWholeRecoveryCopy) {
    const TInterruptCase& c = GetParam();
    if (c.Place != TPlace::Writable && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set up another user's file";
    }
    const TStateDir state;
    TTempDir dir;
    const std::string folder = dir.File("w");
    const std::string path = folder + "/doc.ini";
    fs::create_directory(folder);
    const std::string old = OldText();
    WriteBytes(path, old);
    TMemIniFile edited(path);
    edited.WriteString("New", "key", "new value");
    const std::string saved = edited.SaveToText();
    ::chmod(dir.Path().c_str(), 0755);
    if (c.Place == TPlace::ReadOnlyFolder) {
        ::chmod(path.c_str(), 0666);
        ::chmod(folder.c_str(), 0555);
    } else if (c.Place == TPlace::GroupShared) {
        ASSERT_EQ(::chown(path.c_str(), 0, kGroup), 0);
        ::chmod(path.c_str(), 0660);
        ::chmod(folder.c_str(), 0777);
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (c.Place != TPlace::Writable) {
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(3);
            }
        }
        InstallSignalCleanup({SIGINT, SIGTERM, SIGHUP});
        gPoint = c.Point;
        gAfterBytes = c.AfterBytes;
        gSignal = c.Signal;
        SetSaveHookForTests(StopHere);
        try {
            edited.Save();
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(5);  // the save never came to the point
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The shared folder stays writable for its group, whose member removes the copy.
    if (c.Place != TPlace::GroupShared) ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal)
        << "the child ended with status " << status;

    const std::string now = ReadBytes(path);
    if (c.FileIsTorn) {
        EXPECT_NE(now, old);
        EXPECT_NE(now, saved);
    } else {
        EXPECT_EQ(now == old ? "old" : now == saved ? "new" : "torn", c.FileIsOld ? "old" : "new");
    }
    // A copy is the writer's own: it is looked for and restored as that user, as the editor
    // would (another user's file under a copy's name is no copy).
    const auto check = [&]() -> int {
        const std::vector<std::string> copies = FindRecoveryCopies(path);
        if (copies.size() != static_cast<std::size_t>(c.RecoveryCopies)) return 10;
        if (c.RecoveryCopies == 0) return 0;
        if (ReadBytes(copies[0]) != old) return 11;
        if (RestoreRecoveryCopy(copies[0], path) != TWriteResult::Ok) return 12;
        if (ReadBytes(path) != old) return 13;
        return FindRecoveryCopies(path).empty() ? 0 : 14;
    };
    if (c.Place == TPlace::Writable) {
        EXPECT_EQ(check(), 0);
    } else {
        const pid_t checker = ::fork();
        ASSERT_GE(checker, 0);
        if (checker == 0) {
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(3);
            }
            ::_exit(check());
        }
        ASSERT_EQ(::waitpid(checker, &status, 0), checker);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: copies found, 11: copy's bytes, 12: restore, "
                                             "13: restored bytes, 14: copy left";
    }
    if (c.CleanFolders) {
        EXPECT_EQ(CountEntries(folder), 1) << "a temporary file was left";
        EXPECT_TRUE(state.Copies().empty()) << "a temporary file was left";
    }
}

INSTANTIATE_TEST_SUITE_P(Points, SaveInterrupt, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TInterruptCase>& param) {
                             return std::string(param.param.Name);
                         });

// Runs fn in a child process as an ordinary user (nobody, with kGroup) in folder cwd; its result
// is the child's exit status, or -1 when the child did not end normally.
template <typename Fn>
int RunAsUser(const std::string& cwd, Fn fn) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0 ||
            ::chdir(cwd.c_str()) != 0) {
            ::_exit(3);
        }
        ::_exit(fn());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save of "./w/doc.ini" cut off in place (the folder takes no new file, so the copy is in the
// state folder): the copy is found however the file is named next time.
TEST(SaveInterrupt, ACopyIsFoundUnderEverySpellingOfTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const TStateDir state;
    TTempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir.File("w");
    fs::create_directory(folder);
    WriteBytes(folder + "/doc.ini", OldText());
    ::chmod((folder + "/doc.ini").c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    fs::create_directory_symlink(folder, dir.File("linked"));

    EXPECT_EQ(RunAsUser(dir.Path(),
                        [] {
                            TMemIniFile edited("./w/doc.ini");
                            edited.WriteString("New", "key", "value");
                            gPoint = TSavePoint::InPlace;
                            gAfterBytes = 1;
                            gSignal = SIGKILL;
                            SetSaveHookForTests(StopHere);
                            edited.Save();
                            return 5;
                        }),
              -1)
        << "the save was not cut off";
    for (const std::string& name :
         {std::string("w/doc.ini"), std::string("./w/doc.ini"), std::string("w/../w/doc.ini"),
          folder + "/doc.ini", dir.File("linked/doc.ini")}) {
        EXPECT_EQ(RunAsUser(dir.Path(), [&name] { return int(FindRecoveryCopies(name).size()); }),
                  1)
            << name;
    }
    ::chmod(folder.c_str(), 0755);
}

// The ".bak" of a file on another file system is a copy: killed while it is written, no
// backup appears (an existing one is never replaced, so a partial one would stay for ever);
// the next backup is complete.
TEST(BackupInterrupt, AKilledCopyLeavesNoBackup) {
    TTempDir dir;
    struct stat here {
    }, shm{};
    if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to link across";
    }
    char pattern[] = "/dev/shm/dazirever.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string elsewhere = std::string(pattern) + "/doc.ini";
    const std::string old = OldText();
    WriteBytes(elsewhere, old);
    const std::string path = dir.File("doc.ini");
    ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gPoint = TSavePoint::BackupCopy;
        gAfterBytes = 1;
        gSignal = SIGKILL;
        SetSaveHookForTests(StopHere);
        MakeBackup(path, path + ".bak");
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".bak"))) << "a partial backup appeared";
    EXPECT_TRUE(MakeBackup(path, path + ".bak"));
    EXPECT_EQ(ReadBytes(path + ".bak"), old);
    fs::remove_all(pattern);
}

}  // namespace

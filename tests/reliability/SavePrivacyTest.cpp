// Another user watching a folder must not get at a private file's content through the
// temporary file of a save: a reader who opens that file while it is being filled keeps
// reading it, whatever its mode becomes later.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ini/MemIniFile.h"
#include "support/TestFiles.h"

namespace {

// Forks a watcher that drops root and tries to open each name created in the folder, while the
// parent saves a 0600 file there repeatedly. Pipes order the two: the watcher reports ready before
// the first save, the parent closes the stop pipe after the last, and the watcher then sends back
// its counts. Any successful open fails the test, even if nothing secret was read through it.
constexpr int kSaves = 100;
const std::string kSecret = "the-secret-value";

// Watches dir as user 65534 until stop is closed: opens every file created there, the way an
// attacker would, and afterwards reads what it opened. Writes "opened leaked" to result.
[[noreturn]] void Watch(const std::string& dir, int ready, int stop, int result) {
    // The user id goes last: once it is no longer root, the process may not change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_CREATE) < 0) ::_exit(4);
    // Sent only once the watch exists, so no save can come before it.
    if (::write(ready, "r", 1) != 1) ::_exit(5);
    std::vector<int> opened;
    alignas(inotify_event) char events[8192];
    for (;;) {
        pollfd fds[2] = {{watch, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Nonblocking, so a wake-up from the stop pipe alone gives -1 here instead of hanging.
        const ssize_t got = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; got > 0 && at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0) {
                const int fd = ::open((dir + "/" + event->name).c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) opened.push_back(fd);
            }
            // Records vary in length: a 16-byte header with a len of 16 moves on 32 bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        // Stops only when the queue is empty too, so creations still pending when the pipe closes
        // are examined.
        if (got <= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) break;
    }
    int leaked = 0;
    for (const int fd : opened) {
        std::string content(1 << 16, '\0');
        // An open descriptor still reads the file after a rename or mode change, so content
        // written after the open counts.
        const ssize_t n = ::pread(fd, content.data(), content.size(), 0);
        if (n > 0 && content.find(kSecret) != std::string::npos) ++leaked;
    }
    const std::string line = std::to_string(opened.size()) + " " + std::to_string(leaked) + "\n";
    ::_exit(::write(result, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 6);
}

TEST(SavePrivacy, NoOtherUserOpensTheTemporaryFileOfAPrivateFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to watch as another user";
    TTempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string path = dir.File("private.ini");
    WriteBytes(path, "[Account]\r\npassword=" + kSecret + "\r\n\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    int ready[2], stop[2], result[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    ASSERT_EQ(::pipe(result), 0);
    const pid_t watcher = ::fork();
    ASSERT_GE(watcher, 0);
    // The child must drop its own write end of stop, or the parent's close would never show as a
    // hang-up.
    if (watcher == 0) {
        ::close(ready[0]);
        ::close(stop[1]);
        ::close(result[0]);
        Watch(dir.Path(), ready[1], stop[0], result[1]);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    ::close(result[1]);
    char byte = 0;
    // A watcher that exits early closes the pipe, so this returns 0 instead of blocking.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the watcher did not start";

    TMemIniFile ini(path);
    for (int i = 0; i < kSaves; ++i) {
        ini.WriteString("Account", "saved", std::to_string(i));
        ini.Save();
    }
    ::close(stop[1]);
    std::string report(64, '\0');
    const ssize_t n = ::read(result[0], report.data(), report.size());
    int status = 0;
    ::waitpid(watcher, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "watcher status " << status;
    report.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(report, "0 0\n") << "temporary files opened, and of them holding the secret";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace

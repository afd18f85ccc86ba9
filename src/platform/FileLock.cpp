#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "base/Errors.h"
#include "platform/PathRules.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The longest pause between two tries while the lock is busy.
constexpr milliseconds kLongestPause{16};

enum class TAttempt { Locked, Busy, Changed, Unlockable, NoFolderLock };

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Locks fd without waiting. Locked, Busy, or Unlockable (with errno kept for the caller).
TAttempt LockNow(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TAttempt::Locked;
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? TAttempt::Busy : TAttempt::Unlockable;
    }
}

// Locks the existing regular file at path through a descriptor of its own. Some file systems
// (NFS) lock only descriptors open for writing, so a refusal there tries that way too.
TAttempt LockFile(const std::string& path, int& fd) {
    for (const int mode : {O_RDONLY, O_WRONLY}) {
        fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT) return TAttempt::Changed;
            if (errno == EACCES) continue;
            return TAttempt::Unlockable;
        }
        const TAttempt attempt = LockNow(fd);
        if (attempt == TAttempt::Unlockable && errno == EBADF && mode == O_RDONLY) {
            ::close(fd);
            continue;
        }
        if (attempt != TAttempt::Locked) {
            ::close(fd);
            fd = -1;
        }
        return attempt;
    }
    fd = -1;
    return TAttempt::Unlockable;
}

// One try: lock what path leads to now, then check that it still does.
TAttempt TryOnce(const std::string& path, int& fd) {
    fd = -1;
    struct stat before {};
    bool missing = false;
    TAttempt attempt = TAttempt::Unlockable;
    if (::stat(path.c_str(), &before) == 0) {
        // Folders, pipes, devices and sockets: nothing is read back and rewritten there.
        if (!S_ISREG(before.st_mode)) return TAttempt::Unlockable;
        attempt = LockFile(path, fd);
    } else if (errno == ENOENT) {
        // No file yet: its folder stands for it until one of the writers has made it. That is
        // the folder the file will be made in, where a dangling link leads.
        missing = true;
        std::string target;
        if (ResolveLinks(path, target) != TLinkResult::Ok) target = path;
        fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder this user may not read (but perhaps write to) gives no lock, and two writers
        // making the file would both go ahead. A missing folder takes no file either: the write
        // fails on its own.
        if (fd < 0) return errno == EACCES ? TAttempt::NoFolderLock : TAttempt::Unlockable;
        attempt = LockNow(fd);
        if (attempt != TAttempt::Locked) {
            ::close(fd);
            fd = -1;
        }
    }
    if (attempt != TAttempt::Locked) return attempt;

    struct stat now {};
    bool same = false;
    if (missing) {
        same = ::stat(path.c_str(), &now) != 0 && errno == ENOENT;
    } else {
        struct stat held {};
        same = ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 &&
               held.st_dev == now.st_dev && held.st_ino == now.st_ino;
    }
    if (same) return TAttempt::Locked;
    ::close(fd);
    fd = -1;
    return TAttempt::Changed;
}

}  // namespace

TFileLock::~TFileLock() {
    Release();
}

void TFileLock::Release() {
    if (FFd < 0) return;
    // Closing the last descriptor of the open file drops the lock.
    ::close(FFd);
    FFd = -1;
}

void TFileLock::Take(const std::string& path, milliseconds wait) {
    switch (Acquire(path, wait)) {
        case TLockResult::Locked:
            return;
        case TLockResult::Busy:
            throw EFileLocked(path);
        case TLockResult::Unavailable:
            throw ELockUnavailable(path);
    }
}

TLockResult TFileLock::Acquire(const std::string& path, milliseconds wait) {
    Release();
    const steady_clock::time_point deadline = steady_clock::now() + std::max(wait, milliseconds{0});
    milliseconds pause{1};
    for (;;) {
        int fd = -1;
        switch (TryOnce(path, fd)) {
            case TAttempt::Locked:
                FFd = fd;
                return TLockResult::Locked;
            case TAttempt::Unlockable:
                return TLockResult::Locked;
            case TAttempt::NoFolderLock:
                return TLockResult::Unavailable;
            case TAttempt::Changed:
                // Another writer has just put a new file in place: lock that one.
                if (steady_clock::now() >= deadline) return TLockResult::Busy;
                break;
            case TAttempt::Busy: {
                const steady_clock::time_point now = steady_clock::now();
                if (now >= deadline) return TLockResult::Busy;
                const auto left = std::chrono::duration_cast<milliseconds>(deadline - now);
                std::this_thread::sleep_for(std::min({pause, left + milliseconds{1}}));
                pause = std::min(pause * 2, kLongestPause);
                break;
            }
        }
    }
}

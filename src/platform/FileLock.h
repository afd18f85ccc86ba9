#pragma once
// TFileLock: the write lock that every read-modify-write of a file holds, from before it reads
// (or, in the editor, before it writes) until the new file is in place. Another program that
// takes the lock waits or gives up; it never loses an update silently.
//
// The lock is flock(2) on the file itself, or on its folder while the file does not exist yet:
// - the kernel drops it when its holder ends in any way (kill -9 included), so a stale lock
//   never blocks anyone and nothing is left behind to clean up;
// - it needs no new file, so it works in a read-only folder, and every user who can open the
//   file shares it (a per-user lock folder would keep a user and root, or two members of a
//   group, apart);
// - other programs that lock the file with flock(2) or flock(1) are respected, and respect it.
// A save replaces the file by a new one (a new inode), so after taking the lock the holder checks
// that the name still leads to what it locked, and locks again when it does not.
//
// While the file does not exist, the folder locked is the one it will be made in: where a
// dangling link leads, not where the link stands. When that folder cannot be opened (one this
// user may write to but not read) there is no lock to be had, and the holder is told so rather
// than letting two writers make the file at once.
//
// Where no lock can be had for an existing file (one that cannot be opened at all, a file system
// without locks) the holder goes ahead without one: the write that follows fails or succeeds on
// its own terms. Pipes, devices and sockets are never opened here.

#include <chrono>
#include <string>

// How long a writer waits for another holder by default.
inline constexpr std::chrono::milliseconds kDefaultLockWait{5000};

// Locked: held, or gone ahead without one for a file that takes none. Busy: another holder kept
// it. Unavailable: a file not made yet whose folder takes no lock.
enum class TLockResult { Locked, Busy, Unavailable };

class TFileLock final {
public:
    TFileLock() = default;
    // Releases the lock.
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes the lock of path (releasing any this object holds), trying again for up to wait
    // while another holder has it. Busy when it is still held by another after wait;
    // Unavailable when path names no file yet and its folder cannot be locked.
    TLockResult Acquire(const std::string& path, std::chrono::milliseconds wait);
    // Acquire for a write that must not go ahead without the lock: EFileLocked "%s is locked by
    // another program" when Busy, ELockUnavailable when Unavailable.
    void Take(const std::string& path, std::chrono::milliseconds wait);
    // Lets go of the lock, if one is held.
    void Release();
    // Whether a lock is held (false after Acquire went ahead without one).
    bool Held() const { return FFd >= 0; }

private:
    int FFd = -1;
};

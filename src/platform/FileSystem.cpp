#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "platform/FileAttributes.h"
#include "platform/Memory.h"
#include "platform/PathRules.h"
#include "platform/RecoveryCopy.h"
#include "platform/SignalCleanup.h"

namespace {

constexpr std::size_t kOutputBufferSize = 1 << 20;
// A file that grows while it is read is read until its end, but never beyond this.
constexpr std::size_t kMaxStreamRead = std::size_t{1} << 30;

class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    void Reset(int fd) {
        Close();
        FFd = fd;
    }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    bool Close() {
        if (FFd < 0) return true;
        const int result = ::close(FFd);
        FFd = -1;
        return result == 0;
    }

private:
    int FFd;
};

// Reads until end of file into bytes, growing the block as needed.
bool ReadAll(int fd, std::size_t expected, TFileBytes& bytes) {
    std::size_t capacity = expected + 1;
    TFileBytes::TBlock data = TFileBytes::Allocate(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            if (capacity >= kMaxStreamRead) return false;
            const std::size_t bigger = capacity * 2;
            TFileBytes::TBlock grown = TFileBytes::Allocate(bigger);
            std::memcpy(grown.get(), data.get(), used);
            data = std::move(grown);
            capacity = bigger;
        }
        const ssize_t got = ::read(fd, data.get() + used, capacity - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.Data = std::move(data);
    bytes.Size = used;
    return true;
}

// A new name in target's folder for a file that becomes target (or its backup) once written.
// Short and of fixed length, whatever target's own name: a name near the file system's limit
// must still take a temporary file beside it.
std::string TemporaryNameFor(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    char name[64];
    std::snprintf(name, sizeof name, ".dazirever-%d-%u-%08llx.tmp", static_cast<int>(::getpid()),
                  counter++, static_cast<unsigned long long>(random() & 0xffffffffu));
    return dir + name;
}

void IgnoreFileSizeSignal() {
    // A file-size limit must give a write error, not end the program.
    static const bool once = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)once;
}

TSaveHook gSaveHook = nullptr;

// size: what produce must write (null: whatever it writes).
TWriteResult WriteAndFinish(int fd, TSavePoint point, const std::uint64_t* size,
                            const std::function<void(TOutputBuffer&)>& produce) {
    TOutputBuffer out(fd, point);
    produce(out);
    if (!out.Flush() || (size && out.Written() != *size)) return TWriteResult::WriteFailed;
    return TWriteResult::Ok;
}

void SyncFolder(const std::string& dir) {
    TFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Valid()) (void)::fsync(fd.Get());
}

// Writes over the existing file itself. The new size is reserved first, so a full disk or a
// size limit fails before any byte changes.
TWriteResult WriteInPlace(int fd, const struct stat& st, std::uint64_t size,
                          const std::function<void(TOutputBuffer&)>& produce) {
    const bool regular = S_ISREG(st.st_mode);
    if (regular && size > static_cast<std::uint64_t>(st.st_size)) {
        const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            (void)::ftruncate(fd, st.st_size);
            return TWriteResult::WriteFailed;
        }
    }
    if (regular && ::lseek(fd, 0, SEEK_SET) != 0) return TWriteResult::WriteFailed;
    TWriteResult result = WriteAndFinish(fd, TSavePoint::InPlace, &size, produce);
    if (result == TWriteResult::Ok && regular) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) {
            result = TWriteResult::WriteFailed;
        }
    }
    return result;
}

TReadResult ReadFile(const std::string& path, TFileBytes& bytes);

// Puts the old bytes back after a failed in-place write. The copy is read with ReadFile, as
// ReadWholeFile would clear errno, the reason that ReplaceFileContent reports.
bool RestoreFrom(const std::string& copyPath, int fd, const struct stat& st) {
    TFileBytes old;
    if (ReadFile(copyPath, old) != TReadResult::Ok ||
        old.Size != static_cast<std::uint64_t>(st.st_size)) {
        return false;
    }
    const std::function<void(TOutputBuffer&)> oldBytes = [&old](TOutputBuffer& out) {
        out.Append(std::string_view(old.Data.get(), old.Size));
    };
    return WriteInPlace(fd, st, old.Size, oldBytes) == TWriteResult::Ok;
}

// Holds back the signals that would end the program while a file is written in place, so that
// they end it once the file is whole again. Only SIGKILL remains, and the recovery copy covers
// it.
class TSignalHold {
public:
    TSignalHold() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            sigaddset(&held, signal);
        ::pthread_sigmask(SIG_BLOCK, &held, &FOld);
    }
    ~TSignalHold() { ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalHold(const TSignalHold&) = delete;
    TSignalHold& operator=(const TSignalHold&) = delete;

private:
    sigset_t FOld;
};

// Writes a regular file in place, with a complete recovery copy of its old bytes kept while the
// file may be torn. Needs the file open for reading and writing.
TWriteResult WriteInPlaceWithRecovery(int fd, const struct stat& st, const std::string& target,
                                      std::uint64_t size,
                                      const std::function<void(TOutputBuffer&)>& produce) {
    std::string copyPath;
    const TWriteResult copied =
        MakeRecoveryCopy(fd, static_cast<std::uint64_t>(st.st_size), target, copyPath);
    if (copied != TWriteResult::Ok) return copied;
    const TSignalHold hold;
    // On failure the old bytes go back; the copy stays only where that failed too. A producer
    // that throws fails the write as well.
    const auto restore = [&] {
        if (RestoreFrom(copyPath, fd, st)) {
            ::unlink(copyPath.c_str());
            SyncFolder(DirectoryOf(copyPath));
        }
    };
    TWriteResult result = TWriteResult::WriteFailed;
    try {
        result = WriteInPlace(fd, st, size, produce);
    } catch (...) {
        restore();
        throw;
    }
    if (result == TWriteResult::Ok) {
        ::unlink(copyPath.c_str());
        SyncFolder(DirectoryOf(copyPath));
    } else {
        restore();
    }
    return result;
}

}  // namespace

TFileBytes::TBlock TFileBytes::Allocate(std::size_t capacity) {
    return AllocateBlock(capacity, TBlockFill::Uninitialised);
}

bool IsMissingError(int error) {
    return error == ENOENT || error == ENOTDIR;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    // Something may stand there that cannot be looked at: reading it reports the error.
    return !IsMissingError(errno);
}

namespace {

// ReadWholeFile without its report of the reason; errno is left as the calls made set it.
TReadResult ReadFile(const std::string& path, TFileBytes& bytes) {
    if (path.empty()) return TReadResult::Missing;
    // A link that the protected-symlinks rule forbids is refused as the kernel refuses it.
    std::string target;
    if (ResolveLinks(path, target) == TLinkResult::Refused) return TReadResult::CannotOpen;
    // Only regular files are documents: a pipe, device or socket is refused before it is opened
    // (opening some has effects of its own, and reading a pipe can wait for ever).
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
        return TReadResult::CannotOpen;
    }
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.Valid()) return IsMissingError(errno) ? TReadResult::Missing : TReadResult::CannotOpen;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return TReadResult::CannotOpen;
    if (S_ISDIR(st.st_mode)) return TReadResult::Missing;
    // The name may have been given to something else since it was looked at.
    if (!S_ISREG(st.st_mode)) return TReadResult::CannotOpen;
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    return ReadAll(fd.Get(), expected, bytes) ? TReadResult::Ok : TReadResult::CannotOpen;
}

}  // namespace

TReadResult ReadWholeFile(const std::string& path, TFileBytes& bytes, int* error) {
    // The failing call leaves its reason in errno; it is handed on before anything else runs.
    errno = 0;
    const TReadResult result = ReadFile(path, bytes);
    if (error != nullptr) *error = result == TReadResult::Ok ? 0 : errno;
    return result;
}

// ---- TOutputBuffer -------------------------------------------------------------------------

TOutputBuffer::TOutputBuffer(int fd, TSavePoint point)
    : FFd(fd), FPoint(point), FBuffer(new char[kOutputBufferSize]) {}
TOutputBuffer::~TOutputBuffer() = default;

void TOutputBuffer::WriteOut(const char* data, std::size_t size) {
    while (size > 0 && !FFailed) {
        const ssize_t done = ::write(FFd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            FFailed = true;
            return;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
        FWritten += static_cast<std::uint64_t>(done);
        CallSaveHook(FPoint, FWritten);
        StartWriteBack();
    }
}

void TOutputBuffer::StartWriteBack() {
    // A hint: where the file takes none (a pipe, a device), it changes nothing.
    constexpr std::uint64_t kStretch = std::uint64_t{8} << 20;
    if (FWritten - FWriteBackFrom < kStretch) return;
    (void)::sync_file_range(FFd, static_cast<off_t>(FWriteBackFrom),
                            static_cast<off_t>(FWritten - FWriteBackFrom), SYNC_FILE_RANGE_WRITE);
    FWriteBackFrom = FWritten;
}

void SetSaveHookForTests(TSaveHook hook) {
    gSaveHook = hook;
}

void CallSaveHook(TSavePoint point, std::uint64_t bytes) {
    if (gSaveHook != nullptr) gSaveHook(point, bytes);
}

void TOutputBuffer::Append(std::string_view bytes) {
    if (FFailed || bytes.empty()) return;
    if (FUsed + bytes.size() > kOutputBufferSize) {
        Flush();
        if (bytes.size() >= kOutputBufferSize) {
            WriteOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(FBuffer.get() + FUsed, bytes.data(), bytes.size());
    FUsed += bytes.size();
}

TOutputBuffer::TFileCopy TOutputBuffer::AppendFile(int fd, std::uint64_t offset,
                                                   std::uint64_t size) {
    Flush();
    auto from = static_cast<off_t>(offset);
    bool kernelCopies = true;  // until a copy fails: then the bytes are read and written
    while (size > 0 && !FFailed) {
        // A piece at a time, so that the save's progress is told as writes tell it.
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, kOutputBufferSize * 8));
        ssize_t done = -1;
        if (kernelCopies) {
            done = ::copy_file_range(fd, &from, FFd, nullptr, piece, 0);
            if (done < 0 && errno == EINTR) continue;
            if (done < 0) {
                // Not between these files, or a fault: reading and writing tell which.
                kernelCopies = false;
                continue;
            }
            if (done == 0) return TFileCopy::Ended;
            FWritten += static_cast<std::uint64_t>(done);
            CallSaveHook(FPoint, FWritten);
            StartWriteBack();
        } else {
            done = ::pread(fd, FBuffer.get(), std::min(piece, kOutputBufferSize), from);
            if (done < 0 && errno == EINTR) continue;
            if (done < 0) return TFileCopy::ReadFailed;
            if (done == 0) return TFileCopy::Ended;
            from += done;
            WriteOut(FBuffer.get(), static_cast<std::size_t>(done));
        }
        size -= static_cast<std::uint64_t>(done);
    }
    return TFileCopy::Done;
}

void TOutputBuffer::Append(char byte) {
    if (FUsed == kOutputBufferSize) Flush();
    FBuffer[FUsed++] = byte;
}

bool TOutputBuffer::Flush() {
    const std::size_t used = FUsed;
    FUsed = 0;
    WriteOut(FBuffer.get(), used);
    return !FFailed;
}

// ---- Safe replacement ----------------------------------------------------------------------

namespace {

TWriteResult Replace(const std::string& path, const std::function<std::uint64_t()>& sizeOf,
                     const std::function<void(TOutputBuffer&)>& produce) {
    IgnoreFileSizeSignal();
    std::string target;
    if (path.empty()) errno = ENOENT;
    if (path.empty() || ResolveLinks(path, target) != TLinkResult::Ok) {
        return TWriteResult::CannotCreate;
    }

    // The file itself must take writes, whatever its folder allows. It is opened for reading
    // too where allowed, for the recovery copy of an in-place write. No link is followed here:
    // one put in the file's place since the links were resolved is refused.
    const int openFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    TFd existing(::open(target.c_str(), O_RDWR | openFlags));
    bool readable = existing.Valid();
    if (!existing.Valid() && (errno == EACCES || errno == EPERM)) {
        existing.Reset(::open(target.c_str(), O_WRONLY | openFlags));
    }
    if (!existing.Valid() && !IsMissingError(errno)) return TWriteResult::CannotCreate;
    const bool exists = existing.Valid();
    struct stat st {};
    if (exists && ::fstat(existing.Get(), &st) != 0) return TWriteResult::CannotCreate;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe takes the bytes as they come, opened for writing only.
        existing.Reset(::open(target.c_str(), O_WRONLY | openFlags));
        if (!existing.Valid()) return TWriteResult::CannotCreate;
        return WriteInPlace(existing.Get(), st, sizeOf(), produce);
    }
    // Writing in place would also change every other name of a hard-linked file: such a file
    // always gets a new file under the saved name.
    const bool inPlaceAllowed = exists && st.st_nlink == 1 && readable;
    const auto inPlace = [&] {
        TWriteResult result =
            WriteInPlaceWithRecovery(existing.Get(), st, target, sizeOf(), produce);
        if (!existing.Close() && result == TWriteResult::Ok) result = TWriteResult::WriteFailed;
        return result;
    };

    const std::string temporary = TemporaryNameFor(target);
    // Private from its first moment (narrower still when the original is): a reader who opens
    // it while it is being filled keeps reading it, so it never grants what the original denies.
    const mode_t createMode = exists ? (st.st_mode & 0600) : 0666;
    TFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, createMode));
    if (!fd.Valid()) {
        const bool folderRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
        if (folderRefuses && inPlaceAllowed) return inPlace();
        return TWriteResult::CannotCreate;
    }
    TCleanupPath cleanup(temporary);
    // A new file that cannot keep everything the old one had does not replace it: the old file
    // is written in place instead.
    if (exists && !CopyFileAttributes(existing.Get(), st, fd.Get()) && inPlaceAllowed) {
        fd.Close();
        ::unlink(temporary.c_str());
        return inPlace();
    }
    existing.Close();

    TWriteResult result = TWriteResult::WriteFailed;
    try {
        result = WriteAndFinish(fd.Get(), TSavePoint::TemporaryFile, nullptr, produce);
    } catch (...) {
        // A producer that throws leaves no temporary file either.
        fd.Close();
        ::unlink(temporary.c_str());
        throw;
    }
    if (result == TWriteResult::Ok && ::fsync(fd.Get()) != 0) result = TWriteResult::WriteFailed;
    if (!fd.Close() && result == TWriteResult::Ok) result = TWriteResult::WriteFailed;
    if (result == TWriteResult::Ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        result = TWriteResult::CannotCreate;
    }
    if (result != TWriteResult::Ok) {
        ::unlink(temporary.c_str());
        return result;
    }
    SyncFolder(DirectoryOf(target));
    return TWriteResult::Ok;
}

}  // namespace

TWriteResult ReplaceFileContent(const std::string& path, std::uint64_t size,
                                const std::function<void(TOutputBuffer&)>& produce, int* error) {
    return ReplaceFileContent(
        path, [size] { return size; }, produce, error);
}

TWriteResult ReplaceFileContent(const std::string& path,
                                const std::function<std::uint64_t()>& sizeOf,
                                const std::function<void(TOutputBuffer&)>& produce, int* error) {
    // The failing call leaves its reason in errno; it is handed on before anything else runs.
    errno = 0;
    const TWriteResult result = Replace(path, sizeOf, produce);
    if (error != nullptr) *error = result == TWriteResult::Ok ? 0 : errno;
    return result;
}

// ---- Backup --------------------------------------------------------------------------------

bool MakeBackup(const std::string& path, const std::string& backupPath) {
    struct stat st {};
    if (::lstat(backupPath.c_str(), &st) == 0 || errno != ENOENT) return false;
    std::string target;
    if (ResolveLinks(path, target) != TLinkResult::Ok) return false;
    TFd source(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
    if (!source.Valid() || ::fstat(source.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A second name would make the next save replace the file with a new one, which keeps its
    // owner and group only when this user can give them.
    if (CanRecreateOwnership(st)) {
        if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, backupPath.c_str(), 0) == 0) return true;
        if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR) return false;
    }

    // A copy, complete before it takes the backup's name.
    const std::string temporary = TemporaryNameFor(backupPath);
    TFd copy(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    st.st_mode & 0600));
    if (!copy.Valid()) return false;
    TCleanupPath cleanup(temporary);
    (void)CopyFileAttributes(source.Get(), st, copy.Get());
    std::unique_ptr<char[]> chunk(new char[kOutputBufferSize]);
    TOutputBuffer out(copy.Get(), TSavePoint::BackupCopy);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(source.Get(), chunk.get(), kOutputBufferSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        out.Append(std::string_view(chunk.get(), static_cast<std::size_t>(got)));
    }
    ok = ok && out.Flush() && ::fsync(copy.Get()) == 0;
    ok = copy.Close() && ok;
    // link() never replaces an entry that appeared meanwhile; where the file system has no
    // links, a rename that refuses to replace does the same.
    if (ok && ::link(temporary.c_str(), backupPath.c_str()) != 0) {
        ok = errno != EEXIST && ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD,
                                            backupPath.c_str(), RENAME_NOREPLACE) == 0;
    }
    ::unlink(temporary.c_str());
    if (ok) SyncFolder(DirectoryOf(backupPath));
    return ok;
}

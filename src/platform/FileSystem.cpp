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

#include "platform/Memory.h"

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

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows a chain of symbolic links to the path that finally names a file (or names nothing yet,
// for a dangling link). False for a loop or an unreadable link.
bool ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(target.c_str(), link.data(), link.size());
        if (got < 0 || static_cast<std::size_t>(got) >= link.size()) return false;
        link.resize(static_cast<std::size_t>(got));
        target = (!link.empty() && link[0] == '/') ? link : DirectoryOf(target) + "/" + link;
    }
    return false;
}

std::string TemporaryNameFor(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%d.%u.%08llx.tmp", static_cast<int>(::getpid()),
                  counter++, static_cast<unsigned long long>(random() & 0xffffffffu));
    return dir + "." + base + suffix;
}

void IgnoreFileSizeSignal() {
    // A file-size limit must give a write error, not end the program.
    static const bool once = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)once;
}

TWriteResult WriteAndFinish(int fd, std::uint64_t size,
                            const std::function<void(TOutputBuffer&)>& produce) {
    TOutputBuffer out(fd);
    produce(out);
    if (!out.Flush() || out.Written() != size) return TWriteResult::WriteFailed;
    return TWriteResult::Ok;
}

// Writes over the existing file itself: used where the folder takes no temporary file. The new
// size is reserved first, so a full disk or a size limit fails before any byte changes.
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
    TWriteResult result = WriteAndFinish(fd, size, produce);
    if (result == TWriteResult::Ok && regular) {
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) {
            result = TWriteResult::WriteFailed;
        }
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

TReadResult ReadWholeFile(const std::string& path, TFileBytes& bytes) {
    if (path.empty()) return TReadResult::Missing;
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

// ---- TOutputBuffer -------------------------------------------------------------------------

TOutputBuffer::TOutputBuffer(int fd) : FFd(fd), FBuffer(new char[kOutputBufferSize]) {}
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
    }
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

TWriteResult ReplaceFileContent(const std::string& path, std::uint64_t size,
                                const std::function<void(TOutputBuffer&)>& produce) {
    IgnoreFileSizeSignal();
    std::string target;
    if (path.empty() || !ResolveLinks(path, target)) return TWriteResult::CannotCreate;

    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return TWriteResult::CannotCreate;

    // The file itself must take writes, whatever its folder allows.
    TFd existing;
    if (exists) {
        existing.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!existing.Valid()) return TWriteResult::CannotCreate;
        if (!S_ISREG(st.st_mode)) return WriteInPlace(existing.Get(), st, size, produce);
    }

    const std::string temporary = TemporaryNameFor(target);
    // Private from its first moment (narrower still when the original is): a reader who opens
    // it while it is being filled keeps reading it, so it never grants what the original denies.
    const mode_t createMode = exists ? (st.st_mode & 0600) : 0666;
    TFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, createMode));
    if (!fd.Valid()) {
        const bool folderRefuses = errno == EACCES || errno == EPERM || errno == EROFS;
        // Writing in place would also change every other name of a hard-linked file.
        if (exists && folderRefuses && st.st_nlink == 1) {
            TWriteResult result = WriteInPlace(existing.Get(), st, size, produce);
            if (!existing.Close() && result == TWriteResult::Ok) result = TWriteResult::WriteFailed;
            return result;
        }
        return TWriteResult::CannotCreate;
    }
    existing.Close();

    if (exists) {
        // Owner first: the mode bits granted afterwards then reach the original's group only.
        if (::geteuid() == 0) (void)::fchown(fd.Get(), st.st_uid, st.st_gid);
        (void)::fchmod(fd.Get(), st.st_mode & 07777);
    }
    TWriteResult result = WriteAndFinish(fd.Get(), size, produce);
    if (result == TWriteResult::Ok && ::fsync(fd.Get()) != 0) result = TWriteResult::WriteFailed;
    if (!fd.Close() && result == TWriteResult::Ok) result = TWriteResult::WriteFailed;
    if (result == TWriteResult::Ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        result = TWriteResult::CannotCreate;
    }
    if (result != TWriteResult::Ok) {
        ::unlink(temporary.c_str());
        return result;
    }
    TFd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) (void)::fsync(dir.Get());
    return TWriteResult::Ok;
}

// ---- Backup --------------------------------------------------------------------------------

bool MakeBackup(const std::string& path, const std::string& backupPath) {
    struct stat st {};
    if (::lstat(backupPath.c_str(), &st) == 0 || errno != ENOENT) return false;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, backupPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR) return false;

    // Links refused (another file system, or not allowed): an exclusive-create copy.
    TFd source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!source.Valid()) return false;
    TFd copy(::open(backupPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    st.st_mode & 0777));
    if (!copy.Valid()) return false;
    std::unique_ptr<char[]> chunk(new char[kOutputBufferSize]);
    TOutputBuffer out(copy.Get());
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
    if (!ok) ::unlink(backupPath.c_str());
    return ok;
}

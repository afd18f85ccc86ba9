#include "platform/RecoveryCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "platform/AppPaths.h"
#include "platform/PathRules.h"
#include "platform/SignalCleanup.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr const char* kMarker = "recovery-";

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The absolute path as one file name: "%" and "/" escaped; a long one cut to its end plus a
// hash of the whole, so the name stays within the file system's limit.
std::string EscapedName(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        if (c == '%') {
            escaped += "%25";
        } else if (c == '/') {
            escaped += "%2F";
        } else {
            escaped += c;
        }
    }
    if (escaped.size() <= 180) return escaped;
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    return escaped.substr(escaped.size() - 150) + tail;
}

// Where the recovery copies of target are named: folder and the name's beginning.
struct TPlace {
    std::string Folder;
    std::string Prefix;
};

TPlace BesideFile(const std::string& target) {
    return {DirectoryOf(target), "." + BaseName(target) + "."};
}

// The path that names target's file however it is spelled ("f.ini", "./f.ini", "/dir/f.ini",
// through a linked folder): its folder resolved to the real one, then its name.
std::string CanonicalPath(const std::string& target) {
    const std::string dir = DirectoryOf(target);
    char* real = ::realpath(dir.c_str(), nullptr);
    if (real == nullptr) return AbsolutePath(target);
    std::string path = real;
    std::free(real);
    return (path == "/" ? std::string() : path) + "/" + BaseName(target);
}

TPlace InStateFolder(const std::string& target) {
    const std::string dir = UserStateDir();
    if (dir.empty()) return {};
    return {dir.substr(0, dir.size() - 1), EscapedName(CanonicalPath(target)) + "."};
}

// Whether st is what this program makes a recovery copy as: a regular file of this user's, with
// one name, readable and writable by this user alone. Anything else under a copy's name (a link
// to another file, a file planted by another user in a shared folder) is not one of ours and is
// neither offered nor read.
bool IsOwnCopy(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0600;
}

// "recovery-PID-XXXXXXXX" exactly.
bool IsCopySuffix(const std::string& suffix) {
    if (suffix.compare(0, std::char_traits<char>::length(kMarker), kMarker) != 0) return false;
    const std::string rest = suffix.substr(std::char_traits<char>::length(kMarker));
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 8) return false;
    return std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dash),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(dash) + 1, rest.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string NewCopyName(const TPlace& place) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%s%d-%08llx", kMarker, static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(random() & 0xffffffffu));
    return place.Folder + "/" + place.Prefix + suffix;
}

void SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Writes the copy under a temporary name and gives it its name once it is whole.
TWriteResult WriteCopy(int fd, std::uint64_t size, const TPlace& place, std::string& copyPath,
                       bool& folderRefused) {
    const std::string name = NewCopyName(place);
    const std::string temporary = name + ".tmp";
    const int out =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (out < 0) {
        // A name too long for a copy beside the file goes to the state folder as well.
        folderRefused =
            errno == EACCES || errno == EPERM || errno == EROFS || errno == ENAMETOOLONG;
        return TWriteResult::CannotCreate;
    }
    TCleanupPath cleanup(temporary);
    bool ok = true;
    {
        TOutputBuffer buffer(out, TSavePoint::RecoveryCopy);
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        for (std::uint64_t at = 0; ok && at < size;) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
            const ssize_t got = ::pread(fd, chunk.get(), want, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                ok = false;
                break;
            }
            buffer.Append(std::string_view(chunk.get(), static_cast<std::size_t>(got)));
            at += static_cast<std::uint64_t>(got);
        }
        ok = buffer.Flush() && ok && buffer.Written() == size;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), name.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return ok ? TWriteResult::CannotCreate : TWriteResult::WriteFailed;
    }
    SyncFolder(place.Folder);
    copyPath = name;
    CallSaveHook(TSavePoint::RecoveryCopyReady, size);
    return TWriteResult::Ok;
}

void Collect(const TPlace& place, std::vector<std::string>& copies) {
    if (place.Folder.empty()) return;
    DIR* dir = ::opendir(place.Folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > place.Prefix.size() &&
            name.compare(0, place.Prefix.size(), place.Prefix) == 0 &&
            IsCopySuffix(name.substr(place.Prefix.size()))) {
            const std::string path = place.Folder + "/" + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && IsOwnCopy(st)) copies.push_back(path);
        }
    }
    ::closedir(dir);
}

// Reads the copy at copyPath when it is still one of ours: checked on the descriptor read, so
// that nothing put in its place since it was found is read instead.
bool ReadOwnCopy(const std::string& copyPath, TFileBytes& bytes) {
    const int fd = ::open(copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && IsOwnCopy(st);
    if (ok) {
        const auto size = static_cast<std::size_t>(st.st_size);
        bytes.Data = TFileBytes::Allocate(size == 0 ? 1 : size);
        bytes.Size = 0;
        while (ok && bytes.Size < size) {
            const ssize_t got = ::pread(fd, bytes.Data.get() + bytes.Size, size - bytes.Size,
                                        static_cast<off_t>(bytes.Size));
            if (got < 0 && errno == EINTR) continue;
            ok = got > 0;
            if (ok) bytes.Size += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return ok;
}

std::string Resolved(const std::string& path) {
    std::string target;
    return ResolveLinks(path, target) == TLinkResult::Ok ? target : path;
}

}  // namespace

TWriteResult MakeRecoveryCopy(int fd, std::uint64_t size, const std::string& target,
                              std::string& copyPath) {
    bool folderRefused = false;
    const TWriteResult beside = WriteCopy(fd, size, BesideFile(target), copyPath, folderRefused);
    if (beside == TWriteResult::Ok || !folderRefused) return beside;
    const TPlace state = InStateFolder(target);
    if (state.Folder.empty() || !ForceDirectories(state.Folder)) return TWriteResult::CannotCreate;
    return WriteCopy(fd, size, state, copyPath, folderRefused);
}

std::vector<std::string> FindRecoveryCopies(const std::string& path) {
    std::vector<std::string> copies;
    if (path.empty()) return copies;
    const std::string target = Resolved(path);
    Collect(BesideFile(target), copies);
    Collect(InStateFolder(target), copies);
    std::sort(copies.begin(), copies.end());
    return copies;
}

TWriteResult RestoreRecoveryCopy(const std::string& copyPath, const std::string& path) {
    TFileBytes bytes;
    if (!ReadOwnCopy(copyPath, bytes)) return TWriteResult::CannotCreate;
    const TWriteResult result = ReplaceFileContent(path, bytes.Size, [&bytes](TOutputBuffer& out) {
        out.Append(std::string_view(bytes.Data.get(), bytes.Size));
    });
    if (result == TWriteResult::Ok) {
        ::unlink(copyPath.c_str());
        SyncFolder(DirectoryOf(copyPath));
    }
    return result;
}

#include "platform/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

// A fast 64-bit hash of a byte stream, eight bytes at a time. Not meant to resist anyone who
// makes collisions on purpose: it tells a file that another program rewrote from the one read.
class THasher {
public:
    void Add(const unsigned char* data, std::size_t size) {
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, 8);
            Mix(word);
        }
        std::uint64_t tail = 0;
        for (std::size_t shift = 0; i < size; ++i, shift += 8)
            tail |= std::uint64_t{data[i]} << shift;
        Mix(tail ^ (std::uint64_t{size & 7} << 56));
    }
    std::uint64_t Value() const { return FState ^ (FState >> 29); }

private:
    void Mix(std::uint64_t word) {
        FState ^= word * 0x9E3779B97F4A7C15ULL;
        FState = (FState << 27 | FState >> 37) * 0xC2B2AE3D27D4EB4FULL;
    }
    std::uint64_t FState = 0x27D4EB2F165667C5ULL;
};

// Reads fd to its end in whole chunks (so a file hashes the same however the reads fall).
bool HashContent(int fd, std::uint64_t& hash) {
    const std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
    THasher hasher;
    for (;;) {
        std::size_t used = 0;
        while (used < kChunk) {
            const ssize_t got = ::read(fd, chunk.get() + used, kChunk - used);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
        }
        hasher.Add(chunk.get(), used);
        if (used < kChunk) break;
    }
    hash = hasher.Value();
    return true;
}

void FillIdentity(const struct stat& st, TFileStamp& stamp) {
    stamp.Exists = true;
    stamp.Known = true;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL +
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec);
}

}  // namespace

TFileStamp TFileStamp::Unknown() {
    TFileStamp stamp;
    stamp.Exists = true;
    return stamp;
}

bool TFileStamp::SameIdentity(const TFileStamp& other) const {
    return Exists == other.Exists && Known && other.Known && Device == other.Device &&
           Inode == other.Inode && Size == other.Size && ModifiedNs == other.ModifiedNs;
}

bool TFileStamp::SameContent(const TFileStamp& other) const {
    return Exists && other.Exists && Hashed && other.Hashed && Size == other.Size &&
           Hash == other.Hash;
}

TFileStamp StampFile(const std::string& path, bool withHash) {
    TFileStamp stamp;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    if (!withHash) {
        FillIdentity(st, stamp);
        return stamp;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        FillIdentity(st, stamp);
        return stamp;
    }
    // The identity of what was hashed: the descriptor's own, taken before the read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        FillIdentity(st, stamp);
        stamp.Hashed = HashContent(fd, stamp.Hash);
    }
    ::close(fd);
    return stamp;
}

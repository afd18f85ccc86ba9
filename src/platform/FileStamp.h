#pragma once
// TFileStamp: what a file on disk was when a program read or wrote it (device, inode, size,
// modification time to the nanosecond, and a hash of its content), so that a change made by
// another program since can be noticed.

#include <cstdint>
#include <string>

struct TFileStamp {
    // A file was there (a regular file; anything else stamps as missing).
    bool Exists = false;
    // Device, inode, size and time are known; false for a stamp that matches no file.
    bool Known = false;
    // The content could be read and Hash holds its hash.
    bool Hashed = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::uint64_t Hash = 0;

    // A stamp for a file whose state is not known (it changed while it was read): it matches
    // every existing file as changed.
    static TFileStamp Unknown();
    // Same device, inode, size and modification time.
    bool SameIdentity(const TFileStamp& other) const;
    // Same content by size and hash (both hashed).
    bool SameContent(const TFileStamp& other) const;
};

// The stamp of the file at path now, symbolic links followed. withHash reads the file to hash its
// content; without it Hashed stays false. Exists is false when nothing, or no regular file, is
// there.
TFileStamp StampFile(const std::string& path, bool withHash);

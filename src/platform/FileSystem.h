#pragma once
// File system calls of the program: existence test, whole-file read, safe replacement of a
// file's content, and the no-replace backup. Failures come back as results; the callers raise
// the errors their users expect.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Memory.h"

// True for the errors that mean "no such file": the name, or a folder on its way, is missing.
bool IsMissingError(int error);

// True when path names an existing entry that is not a directory (symbolic links followed), and
// also when the path cannot be looked up for any reason other than a missing name (no access, a
// loop of links, a name too long): reading it then reports the error.
bool FileExists(const std::string& path);

// A file's whole content, read with one read into one uninitialised block.
struct TFileBytes {
    using TBlock = TMemoryBlock;

    // An uninitialised block of capacity bytes (AllocateBlock: large ones on huge pages).
    static TBlock Allocate(std::size_t capacity);

    TBlock Data;
    std::size_t Size = 0;
};

enum class TReadResult { Ok, Missing, CannotOpen };

// Reads the whole file. Missing: the path is empty, names nothing (IsMissingError) or names a
// folder. CannotOpen: every other failure to open or read it (no access, a loop of links, a
// name too long), and anything but a regular file (a pipe, a device or a socket is refused at
// once, without opening it): never an empty document, so that nothing is written over the file.
TReadResult ReadWholeFile(const std::string& path, TFileBytes& bytes);

// Buffered output to one descriptor; remembers the first failure and then ignores the rest.
class TOutputBuffer {
public:
    explicit TOutputBuffer(int fd);
    ~TOutputBuffer();
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    void Append(std::string_view bytes);
    void Append(char byte);
    // Writes what is buffered; false when any write so far has failed or fallen short.
    bool Flush();
    std::uint64_t Written() const { return FWritten + FUsed; }

private:
    void WriteOut(const char* data, std::size_t size);

    int FFd;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    std::uint64_t FWritten = 0;
    bool FFailed = false;
};

enum class TWriteResult { Ok, CannotCreate, WriteFailed };

// Makes the bytes that produce() appends (exactly size of them) the new content of path.
// The text goes to a temporary file in the target's folder, is flushed to disk and renamed over
// the target, so readers see the old or the new file, never half of one. Permission bits (and,
// where allowed, the owner) are kept; a symbolic link is written through to its target. When
// the folder cannot take a temporary file but the file itself is writable, the file is written
// in place after its new size has been reserved. On any failure the original is untouched and
// no temporary file is left.
//   CannotCreate: missing folder, target is a folder, read-only file or folder, no access.
//   WriteFailed: a write fell short (disk full, file-size limit) or could not be flushed.
TWriteResult ReplaceFileContent(const std::string& path, std::uint64_t size,
                                const std::function<void(TOutputBuffer&)>& produce);

// Gives the file at path a second name, backupPath, holding its current content, without ever
// replacing an existing entry of that name and without moving the original away (a hard link,
// or an exclusive-create copy where links are refused). False when nothing was made.
bool MakeBackup(const std::string& path, const std::string& backupPath);

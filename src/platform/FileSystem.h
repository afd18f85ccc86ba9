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
// When error is given it receives the errno value behind a failure (0 when none is known, and
// 0 on success), for messages.
TReadResult ReadWholeFile(const std::string& path, TFileBytes& bytes, int* error = nullptr);

// The stages of a save at which tests may stop the process.
enum class TSavePoint {
    TemporaryFile,      // a write to the new file that will replace the old one
    RecoveryCopy,       // a write to the recovery copy of a file about to be written in place
    RecoveryCopyReady,  // the recovery copy is complete, under its name
    InPlace,            // a write over the old file itself
    BackupCopy,         // a write to the copy that becomes the ".bak" backup
};

// Test seam: when set, called after every write of a save (with the bytes written so far to
// that file) and at RecoveryCopyReady. Never set by the program itself.
using TSaveHook = void (*)(TSavePoint point, std::uint64_t bytes);
void SetSaveHookForTests(TSaveHook hook);
void CallSaveHook(TSavePoint point, std::uint64_t bytes);

// Buffered output to one descriptor; remembers the first failure and then ignores the rest.
class TOutputBuffer {
public:
    explicit TOutputBuffer(int fd, TSavePoint point = TSavePoint::TemporaryFile);
    ~TOutputBuffer();
    TOutputBuffer(const TOutputBuffer&) = delete;
    TOutputBuffer& operator=(const TOutputBuffer&) = delete;

    void Append(std::string_view bytes);
    void Append(char byte);
    // Appends size bytes of the file fd from offset, copied by the kernel where it can (else
    // read and written): Ended when fd ended first, ReadFailed (errno set) when reading failed;
    // a failed write shows in Flush as any other.
    enum class TFileCopy { Done, Ended, ReadFailed };
    TFileCopy AppendFile(int fd, std::uint64_t offset, std::uint64_t size);
    // Writes what is buffered; false when any write so far has failed or fallen short.
    bool Flush();
    std::uint64_t Written() const { return FWritten + FUsed; }

private:
    void WriteOut(const char* data, std::size_t size);

    int FFd;
    TSavePoint FPoint;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FUsed = 0;
    // Starts the disk writes of what was written, a stretch at a time, so that the flush
    // that ends a save finds most of them done.
    void StartWriteBack();

    std::uint64_t FWritten = 0;
    std::uint64_t FWriteBackFrom = 0;  // where the writes not yet started begin
    bool FFailed = false;
};

enum class TWriteResult { Ok, CannotCreate, WriteFailed };

// Makes the bytes that produce() appends (exactly size of them) the new content of path; the
// one place where the program writes a file.
//  - Links are followed as the kernel's protected-symlinks rule allows (ResolveLinks).
//  - Normally the text goes to a temporary file in the target's folder, created private (0600,
//    or narrower like the original), given the original's owner, group, mode, ACLs and
//    extended attributes, flushed to disk and renamed over the target: readers see the old or
//    the new file, never half of one.
//  - When a new file could not keep all of those, or the folder takes no new file, the file
//    is written in place: first a complete recovery copy of its old bytes is made
//    (RecoveryCopy.h), then the new size is reserved, the bytes written and flushed, and the
//    copy removed. A crash leaves the file whole (old or new) or the recovery copy whole.
//  - A file with more than one name (hard links) always gets a new file under the saved name;
//    its other names keep the old content.
// On any failure the original is untouched (an in-place write puts the old bytes back) and no
// temporary file is left; a signal registered with InstallSignalCleanup removes it too.
//   CannotCreate: missing folder, target is a folder, read-only file or folder, no access, a
//   link that may not be followed, no place for a recovery copy.
//   WriteFailed: a write fell short (disk full, file-size limit) or could not be flushed.
// When error is given it receives the reason of a failure (the failing call's errno value,
// EISDIR for a folder, 0 when none is known; 0 on success), for messages.
TWriteResult ReplaceFileContent(const std::string& path, std::uint64_t size,
                                const std::function<void(TOutputBuffer&)>& produce,
                                int* error = nullptr);
// The same with the size told by sizeOf, called only where the size must be known before the
// bytes are written (in place); a new file takes what produce writes.
TWriteResult ReplaceFileContent(const std::string& path,
                                const std::function<std::uint64_t()>& sizeOf,
                                const std::function<void(TOutputBuffer&)>& produce,
                                int* error = nullptr);

// Gives the file at path a second name, backupPath, holding its current content, without ever
// replacing an existing entry of that name and without moving the original away. A hard link
// where this user could re-create the file's owner and group; otherwise (or where links are
// refused) a copy written under a temporary name, flushed, and then linked to backupPath, so
// that the backup appears complete or not at all. False when nothing was made.
bool MakeBackup(const std::string& path, const std::string& backupPath);

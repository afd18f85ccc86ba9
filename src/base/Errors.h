#pragma once
// The error kinds the engine and the settings raise. Messages are byte strings, shown unchanged.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), FMessage(message) {}
    // The full message, NUL bytes included (what() stops at the first one).
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

class EStreamError : public Exception {
public:
    explicit EStreamError(const std::string& message, int systemError = 0)
        : Exception(message), FSystemError(systemError) {}
    // The errno value behind the failure, 0 when none is known. The command-line tool prints
    // its text after the message; the editor shows the message alone, as described.
    int SystemError() const noexcept { return FSystemError; }

private:
    int FSystemError;
};

class EFileStreamError : public EStreamError {
    using EStreamError::EStreamError;
};

// "Cannot open file %s": an existing file that cannot be read.
class EFOpenError final : public EFileStreamError {
public:
    explicit EFOpenError(const std::string& path, int systemError = 0);
};

// "Cannot create file %s": a file that cannot be created or opened for writing.
class EFCreateError final : public EFileStreamError {
public:
    explicit EFCreateError(const std::string& path, int systemError = 0);
};

// "%s is locked by another program": another writer held the file's lock for longer than
// the wait.
class EFileLocked final : public EFileStreamError {
public:
    explicit EFileLocked(const std::string& path);
};

// "Cannot lock %s: its folder cannot be read": a file not made yet whose folder takes no lock,
// so another writer making it at the same time could not be kept out.
class ELockUnavailable final : public EFileStreamError {
public:
    explicit ELockUnavailable(const std::string& path);
};

// "Cannot save %s: the changed bytes would read back as UTF-16 text": a file that starts like
// UTF-16 without being UTF-16 is kept byte for byte, and an edit that would make it read as
// another document is not written.
class EUtf16Clash final : public EFileStreamError {
public:
    explicit EUtf16Clash(const std::string& path);
};

// "Stream write error": fewer bytes written than the text holds.
class EWriteError final : public EStreamError {
public:
    explicit EWriteError(int systemError = 0);
};

// "List index out of bounds (%d)".
class EStringListError final : public Exception {
public:
    explicit EStringListError(long long index);
};

// Text that does not convert ("'%s' is not a valid boolean value").
class EConvertError final : public Exception {
    using Exception::Exception;
};

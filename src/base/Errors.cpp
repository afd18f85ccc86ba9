/*
 * Builds the fixed messages of the error kinds in their constructors, so a thrower passes only a
 * path, an index or an errno value. The path goes through Format as an argument, never as part of
 * the pattern, so a percent sign in a file name prints as it stands.
 */
#include "base/Errors.h"

#include "base/Format.h"

EFOpenError::EFOpenError(const std::string& path, int systemError)
    : EFileStreamError(Format("Cannot open file %s", {path}), systemError) {}

EFCreateError::EFCreateError(const std::string& path, int systemError)
    : EFileStreamError(Format("Cannot create file %s", {path}), systemError) {}

EWriteError::EWriteError(int systemError) : EStreamError("Stream write error", systemError) {}

EStringListError::EStringListError(long long index)
    : Exception(Format("List index out of bounds (%d)", {index})) {}

ELockUnavailable::ELockUnavailable(const std::string& path)
    : EFileStreamError(Format("Cannot lock %s: its folder cannot be read", {path})) {}

EUtf16Clash::EUtf16Clash(const std::string& path)
    : EFileStreamError(
          Format("Cannot save %s: the changed bytes would read back as UTF-16 text", {path})) {}

EFileLocked::EFileLocked(const std::string& path)
    : EFileStreamError(Format("%s is locked by another program", {path})) {}

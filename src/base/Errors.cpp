#include "base/Errors.h"

#include "base/Format.h"

EFOpenError::EFOpenError(const std::string& path)
    : EFileStreamError(Format("Cannot open file %s", {path})) {}

EFCreateError::EFCreateError(const std::string& path)
    : EFileStreamError(Format("Cannot create file %s", {path})) {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

EStringListError::EStringListError(long long index)
    : Exception(Format("List index out of bounds (%d)", {index})) {}

EFileLocked::EFileLocked(const std::string& path)
    : EFileStreamError(Format("%s is locked by another program", {path})) {}

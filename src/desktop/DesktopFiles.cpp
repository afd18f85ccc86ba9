/*
 * Wraps the platform's file calls so that failures reach the caller as exceptions, while a missing
 * file is an ordinary state that reads as empty text and is removed without complaint.
 */
#include "desktop/DesktopFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "base/Errors.h"
#include "platform/AppPaths.h"
#include "platform/FileSystem.h"

std::string ReadDesktopFile(const std::string& path) {
    TFileBytes bytes;
    switch (ReadWholeFile(path, bytes)) {
        case TReadResult::Ok:
            return std::string(bytes.Data.get(), bytes.Size);
        case TReadResult::Missing:
            return {};
        case TReadResult::CannotOpen:
            break;
    }
    throw EFOpenError(path);
}

void WriteDesktopFile(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    // The slash stays in the folder part: "a/b/c.list" makes "a/b/". A bare file name needs no
    // folder.
    if (slash != std::string::npos) ForceDirectories(path.substr(0, slash + 1));
    const TWriteResult result = ReplaceFileContent(
        path, text.size(), [&](TOutputBuffer& out) { out.Append(std::string_view(text)); });
    if (result == TWriteResult::CannotCreate) throw EFCreateError(path);
    if (result == TWriteResult::WriteFailed) throw EWriteError();
}

void RemoveDesktopFile(const std::string& path) {
    // unlink also fails for a file already gone, so an error is raised only if the path is still
    // found.
    if (unlink(path.c_str()) != 0 && FileExists(path)) throw EFCreateError(path);
}

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

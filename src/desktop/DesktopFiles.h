#pragma once
// Reading, writing and removing the desktop's files (key files, MIME packages, desktop
// entries), with the errors the association reports.

#include <string>

// The file's bytes; empty when it does not exist. Any other failure raises EFOpenError.
std::string ReadDesktopFile(const std::string& path);

// Replaces the file's content with text (its folders made first), so readers see the old or
// the new file. Raises EFCreateError, or EWriteError for a short write.
void WriteDesktopFile(const std::string& path, const std::string& text);

// Removes the file; a file already gone is no error. Raises EFCreateError when it stays.
void RemoveDesktopFile(const std::string& path);

// Whether path itself is a symbolic link (its target need not exist).
bool IsSymbolicLink(const std::string& path);

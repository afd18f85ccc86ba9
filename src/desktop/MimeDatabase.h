#pragma once
// The shared-mime-info database: which MIME type the installed databases give a file-name
// extension, and the package file that declares a type of our own.

#include <string>
#include <vector>

// The MIME type that the first database under dataDirs (folders ending in "/", each holding
// "mime/globs2") to know it gives "*.ext", letter case ignored; empty when none does. An
// unreadable database counts as none.
std::string InstalledMimeType(const std::vector<std::string>& dataDirs, const std::string& ext);

// A package for "mime/packages/" that declares type as plain text for files named "*.ext",
// described as "EXT file".
std::string MimePackageText(const std::string& type, const std::string& ext);

#pragma once
// Recovery copies. Before a file is written in place (where a new file could not keep its
// owner, group, mode, ACLs or attributes, or its folder takes no new file), its old bytes are
// copied, complete and flushed, into a private file: in the file's folder when that takes new
// files, else in UserStateDir(). The copy is removed once the file is written and flushed. A
// copy that is still there means the save was cut off: the file may be torn, the copy is whole.
//
// A copy is named after its file: ".NAME.recovery-PID-XXXXXXXX" beside it, or the escaped
// absolute path (its folder resolved, so every spelling of the file finds it) followed by
// ".recovery-PID-XXXXXXXX" in the state folder. It appears under that name only once it is
// complete. Only what this program makes counts as a copy: a regular file of this user's with
// one name and mode 0600; a link or another user's file under such a name is ignored.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

// Copies the first size bytes of the open file fd (the file target) into a new recovery copy;
// copyPath receives its name. CannotCreate: no place takes the copy; WriteFailed: the copy
// could not be written whole (it is then removed).
TWriteResult MakeRecoveryCopy(int fd, std::uint64_t size, const std::string& target,
                              std::string& copyPath);

// The recovery copies of the file at path (links followed as a save follows them), sorted by
// name; empty when there are none. Files that are not copies of ours are left out.
std::vector<std::string> FindRecoveryCopies(const std::string& path);

// Writes the bytes of the recovery copy copyPath back as the content of path (a safe save like
// any other) and removes the copy. Ok, or the save's failure (the copy then stays);
// CannotCreate as well when copyPath is no longer a copy of ours.
TWriteResult RestoreRecoveryCopy(const std::string& copyPath, const std::string& path);

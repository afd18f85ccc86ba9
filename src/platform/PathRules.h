#pragma once
// Which symbolic links the program follows and which folders it trusts with its own files.

#include <string>

enum class TLinkResult { Ok, Refused, Unreadable };

// Follows the chain of symbolic links at path to the path that finally names a file, or names
// nothing yet (a dangling link). Links are followed as the kernel's protected-symlinks rule
// allows, whether or not the system enforces it: a link in a sticky folder that everybody may
// write to is followed only when it belongs to this user or to the folder's owner.
//   Refused: such a link stands in the way. Unreadable: a loop, or a link that cannot be read.
TLinkResult ResolveLinks(const std::string& path, std::string& target);

// path made absolute against the current folder (nothing resolved); empty stays empty.
std::string AbsolutePath(const std::string& path);

// The folder part of path ("." when there is none, "/" for a name at the root).
std::string DirectoryOf(const std::string& path);

// True when dir is a folder (not a link) owned by this user or by root that neither its group
// nor others may write to: nobody else can place or replace a file there.
bool IsPrivateFolder(const std::string& dir);

// True when path is a symbolic link owned by someone other than this user and root.
bool IsForeignLink(const std::string& path);

#pragma once
// What a new file must take over from the file it replaces: owner, group, permission bits,
// ACLs and the other extended attributes.

#include <sys/stat.h>

// Gives the file open as to the owner, group, mode, ACLs and extended attributes of the file
// open as from, whose status is original. True when every one of them now matches. Whatever
// cannot be copied, to never grants anyone more than the original did: when its group differs,
// its group gets no more than others may do with the original.
bool CopyFileAttributes(int from, const struct stat& original, int to);

// True when this user could give a new file the owner and group of original (root, or the
// owner being a member of the file's group), so that a new file can take its place.
bool CanRecreateOwnership(const struct stat& original);

#include "platform/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// The names of the extended attributes (ACLs included) of the open file; empty where the file
// system keeps none.
std::vector<std::string> AttributeNames(int fd) {
    std::vector<std::string> names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) return names;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            if (end == std::string::npos) break;
            if (end > at) names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
    return names;
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.end();
}

}  // namespace

bool CanRecreateOwnership(const struct stat& original) {
    return ::geteuid() == 0 || (original.st_uid == ::geteuid() && InGroup(original.st_gid));
}

bool CopyFileAttributes(int from, const struct stat& original, int to) {
    bool kept = true;
    struct stat now {};
    if (::fstat(to, &now) != 0) return false;
    // Owner and group first: the bits and ACL entries granted below then reach the original's
    // group, never this user's.
    if (now.st_uid != original.st_uid || now.st_gid != original.st_gid) {
        if (::fchown(to, original.st_uid, original.st_gid) != 0) {
            (void)::fchown(to, static_cast<uid_t>(-1), original.st_gid);
        }
        if (::fstat(to, &now) != 0) return false;
    }
    if (now.st_uid != original.st_uid || now.st_gid != original.st_gid) kept = false;

    const std::vector<std::string> names = AttributeNames(from);
    // Attributes the new file got from its folder (a default ACL) but the original lacks.
    for (const std::string& name : AttributeNames(to)) {
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            kept = false;
        }
    }
    std::string value;
    std::string present;
    for (const std::string& name : names) {
        if (!AttributeValue(from, name, value)) {
            kept = false;
            continue;
        }
        if (AttributeValue(to, name, present) && present == value) continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) kept = false;
    }

    mode_t mode = original.st_mode & 07777;
    if (now.st_gid != original.st_gid) {
        // This user's group is not the original's: it gets what others got, at most.
        mode = static_cast<mode_t>((mode & ~mode_t{070}) | (mode & 070 & ((mode & 07) << 3)));
    }
    if (::fchmod(to, mode) != 0 || ::fstat(to, &now) != 0 || (now.st_mode & 07777) != mode) {
        kept = false;  // set-group-ID dropped, for one
    }
    return kept && (now.st_mode & 07777) == (original.st_mode & 07777);
}

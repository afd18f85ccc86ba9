/*
 * Examines paths, links and folders without changing them. ResolveLinks walks a chain one link at
 * a time, asking MayFollow before it reads each link and using DirectoryOf to anchor relative
 * targets. No state is kept between calls, so an answer describes the file system only at that
 * moment.
 */
#include "platform/PathRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The kernel's protected-symlinks rule for one link in folder dir.
bool MayFollow(const struct stat& link, const std::string& dir) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folder {};
    // A folder that cannot be examined counts as a refusal.
    if (::stat(dir.c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == folder.st_uid;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) return path;
    cwd.resize(std::char_traits<char>::length(cwd.c_str()));
    return (cwd == "/" ? std::string() : cwd) + "/" + path;
}

TLinkResult ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // A failed lstat ends the walk with Ok, which is how a dangling link yields the name it
        // points to.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return TLinkResult::Ok;
        const std::string dir = DirectoryOf(target);
        if (!MayFollow(st, dir)) return TLinkResult::Refused;
        // One byte beyond the reported length exposes a link that grew: for a 5-byte target the
        // buffer holds 6, and a read that fills all 6 is rejected as possibly cut. Where the
        // reported length is 0, 255 is assumed.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t got = ::readlink(target.c_str(), link.data(), link.size());
        if (got < 0 || static_cast<std::size_t>(got) >= link.size()) {
            return TLinkResult::Unreadable;
        }
        link.resize(static_cast<std::size_t>(got));
        // A relative target counts from the link's own folder: /a/b pointing to c gives /a/c.
        target = (!link.empty() && link[0] == '/') ? link : dir + "/" + link;
    }
    return TLinkResult::Unreadable;
}

bool IsPrivateFolder(const std::string& dir) {
    // Without trailing slashes, so that a link in the folder's place is seen as a link.
    std::string name = dir;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    struct stat st {};
    if (name.empty() || ::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsForeignLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != ::geteuid() &&
           st.st_uid != 0;
}

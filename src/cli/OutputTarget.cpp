/*
 * A path is sorted here into one of four kinds of target, by its name first and by the file system
 * second. DescriptorAlias compares the name, and each link it leads through, with the known
 * descriptor names. ResolveTarget asks stat about the path when no descriptor was found.
 */
#include "cli/OutputTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

namespace {

// N of "prefix" + N, a decimal descriptor number; -1 when name has another form.
int NumberAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return -1;
    const std::string_view digits = name.substr(prefix.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    // "/dev/fd/7" gives 7, while "/dev/fd/7x", "/dev/fd/" and a number too large for int give -1.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return -1;
    return fd;
}

int AliasOfName(std::string_view name) {
    if (name == "/dev/stdin") return 0;
    if (name == "/dev/stdout") return 1;
    if (name == "/dev/stderr") return 2;
    const std::string ownProc = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string_view prefix :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view(ownProc)}) {
        const int fd = NumberAfter(name, prefix);
        if (fd >= 0) return fd;
    }
    return -1;
}

}  // namespace

int DescriptorAlias(const std::string& path) {
    std::string name = path;
    // Follows a few links by hand, checking every name on the way: the last link of
    // /dev/stdout leads to the file or pipe behind the descriptor, which is no alias any more.
    for (int step = 0; step < 16; ++step) {
        const int fd = AliasOfName(name);
        if (fd >= 0) return fd;
        std::string target(4096, '\0');
        const ssize_t size = ::readlink(name.c_str(), target.data(), target.size());
        // readlink cuts a long target without an error, so a full buffer is taken as cut off. It
        // fails on a name that is no link, which ends the walk.
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) return -1;
        target.resize(static_cast<std::size_t>(size));
        // A relative target counts from the link's own directory: "/dev/out" leading to "stdout"
        // becomes "/dev/stdout".
        if (target[0] != '/') {
            const std::size_t slash = name.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + target;
        }
        name = std::move(target);
    }
    return -1;
}

TOutputTarget ResolveTarget(const std::string& path) {
    TOutputTarget target;
    target.Path = path;
    const int fd = path == "-" ? 1 : DescriptorAlias(path);
    if (fd == 1) {
        target.Kind = TTargetKind::Stdout;
    } else if (fd >= 0) {
        target.Kind = TTargetKind::Descriptor;
        target.Fd = fd;
    } else {
        struct stat st {};
        // A failed stat, as for a new name, and a directory both end up as File.
        const bool other =
            ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        target.Kind = other ? TTargetKind::Device : TTargetKind::File;
    }
    return target;
}

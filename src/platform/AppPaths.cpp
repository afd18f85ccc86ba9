/*
 * Works out from the executable's path, the environment and the password database where settings,
 * state and data belong. A folder that cannot be determined travels through the helpers as an
 * empty string. SettingsDir ties the parts together: it finds the executable's folder, decides
 * whether settings may live there and otherwise falls back to the per-user folder, creating it
 * when missing. Nothing is cached between calls.
 */
#include "platform/AppPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/PathRules.h"

namespace {

std::string WithTrailingSlash(std::string dir) {
    // An empty path stays empty: a slash added here would turn "not found" into the root folder.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    // A user without an entry gives 0 with a null result, hence both tests. pw_dir points into
    // buffer, and the return copies it into a string before buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return {};
}

}  // namespace

std::string ExecutablePath() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error, so only a length below the buffer size
        // proves it whole: 255 bytes fit the first 256, a path of 256 is read again with 512.
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);  // possibly cut: try again with more room
    }
}

std::string ExecutableDir() {
    const std::string path = ExecutablePath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

namespace {

// $variable when it holds an absolute path (a relative value is invalid by the XDG rules and
// is ignored), else fallback below the home folder; with a trailing "/". Empty without a home.
std::string XdgHome(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return WithTrailingSlash(xdg);
    const std::string home = HomeDir();
    if (home.empty()) return {};
    return WithTrailingSlash(WithTrailingSlash(home) + fallback);
}

// The program's own folder below an XDG base folder; empty without one.
std::string ProgramDirIn(const std::string& base) {
    return base.empty() ? std::string() : base + "DazIrever/";
}

}  // namespace

std::string UserConfigDir() {
    return ProgramDirIn(XdgHome("XDG_CONFIG_HOME", ".config"));
}

std::string UserStateDir() {
    return ProgramDirIn(XdgHome("XDG_STATE_HOME", ".local/state"));
}

bool ForceDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    if (IsFolder(dir)) return true;
    // Walk down from the top, making each missing folder in turn.
    for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        const std::string part = dir.substr(0, slash);
        // For "/a/b/" the parts are "/a", "/a/b" and "/a/b/"; the last ends in a slash and is
        // skipped, as its folder was handled one step before. EEXIST lets the walk pass folders
        // already there.
        if (!part.empty() && part.back() != '/' && mkdir(part.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // mkdir reports EEXIST for a plain file too, so this test decides whether dir is a folder.
    return IsFolder(dir);
}

std::string ChooseSettingsDir(const std::string& exeDir, const std::string& configDir) {
    const std::string portable = WithTrailingSlash(exeDir);
    // Creating files in a folder takes both write and search permission, hence W_OK with X_OK.
    if (!exeDir.empty() && IsPrivateFolder(exeDir) && access(exeDir.c_str(), W_OK | X_OK) == 0 &&
        !IsForeignLink(portable + "Options.ini") && !IsForeignLink(portable + "tmp.ini")) {
        return portable;
    }
    ForceDirectories(configDir);
    return WithTrailingSlash(configDir);
}

bool IsInstalledProgramDir(const std::string& exeDir) {
    return !exeDir.empty() &&
           access((WithTrailingSlash(exeDir) +
                   "../share/applications/org.example.dazirever.DazIrever.desktop")
                      .c_str(),
                  F_OK) == 0;
}

std::string SettingsDir() {
    // An installed program keeps its settings per user: as root it would write into /usr/bin.
    const std::string exeDir = ExecutableDir();
    // An empty first argument makes ChooseSettingsDir pass over the portable case.
    return ChooseSettingsDir(IsInstalledProgramDir(exeDir) ? std::string() : exeDir,
                             UserConfigDir());
}

std::string UserConfigHome() {
    return XdgHome("XDG_CONFIG_HOME", ".config");
}

std::string UserDataHome() {
    return XdgHome("XDG_DATA_HOME", ".local/share");
}

std::vector<std::string> SystemDataDirs() {
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        (xdg != nullptr && xdg[0] != '\0') ? std::string(xdg) : "/usr/local/share/:/usr/share/";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = list.find(':', start);
        // Without a further colon the count is huge and substr stops at the end of list.
        // "/a:b:/c/" gives "/a/" and "/c/"; the relative "b" is dropped.
        const std::string dir = list.substr(start, colon - start);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(WithTrailingSlash(dir));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return dirs;
}

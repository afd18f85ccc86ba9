/*
 * Each guard saves a piece of process-wide state in its constructor and puts it back in its
 * destructor, so nested guards on the same state must end in reverse order.
 */
#include "SettingsTestSupport.h"

#include <csignal>
#include <cstdlib>

std::string FixturePath(std::string_view name) {
    return std::string(DAZ_TEST_DATA) + "/" + std::string(name);
}

// FName keeps only the pointer, so the name must outlive the guard; a string literal does.
TScopedEnv::TScopedEnv(const char* name, const std::optional<std::string>& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

TScopedEnv::~TScopedEnv() {
    if (FOld) {
        setenv(FName, FOld->c_str(), 1);
    } else {
        unsetenv(FName);
    }
}

TFileSizeLimit::TFileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard limit stays as read, which lets the destructor
    // raise the soft one again without privileges.
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
}

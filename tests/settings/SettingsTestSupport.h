#pragma once
// Helpers for the settings tests: fixture paths, an environment variable set for one scope, and
// a file-size limit that makes writes fall short even for root (who ignores permission bits).

#include <sys/resource.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The path of a fixture in tests/data.
std::string FixturePath(std::string_view name);

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::optional<std::string>& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Limits the size of files this process writes to bytes until the end of the scope; SIGXFSZ is
// ignored meanwhile, so a longer write fails instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(std::size_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

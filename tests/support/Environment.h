#pragma once
// Test helpers: fixture paths and an environment variable set for one scope; the file-size limit
// of support/FileSizeLimit.h comes along.

#include "support/FileSizeLimit.h"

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

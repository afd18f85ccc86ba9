/*
 * Builds fixture paths under DAZ_TEST_DATA and swaps one environment variable for the length of a
 * scope.
 */
#include "support/Environment.h"

#include <cstdlib>

std::string FixturePath(std::string_view name) {
    return std::string(DAZ_TEST_DATA) + "/" + std::string(name);
}

TScopedEnv::TScopedEnv(const char* name, const std::optional<std::string>& value) : FName(name) {
    // FOld copies the text because setenv may invalidate getenv's pointer; it stays empty only for
    // an unset variable, so a set but empty one is restored as empty.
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

/*
 * Turns macros fixed at compile time into version text; EngineBuild takes its version from
 * ProgramVersion, so the two always agree.
 */
#include "ini/EngineVersion.h"

// DAZ_VERSION and DAZ_BUILD_TYPE come from the build (src/ini/CMakeLists.txt).
#ifndef DAZ_VERSION
#define DAZ_VERSION "unknown"
#endif
#ifndef DAZ_BUILD_TYPE
#define DAZ_BUILD_TYPE ""
#endif

std::string_view ProgramVersion() {
    return DAZ_VERSION;
}

std::string EngineBuild() {
#if defined(__clang__)
    // Clang defines __GNUC__ too, so testing that first would report it as GCC.
    const std::string compiler = "clang " + std::string(__clang_version__);
#elif defined(__GNUC__)
    const std::string compiler = "GCC " + std::string(__VERSION__);
#else
    const std::string compiler = "an unknown compiler";
#endif
    std::string line = "engine " + std::string(ProgramVersion()) +
                       ": standard C++ without Qt, built with " + compiler;
    // An empty build type adds nothing, not even the comma.
    if (!std::string_view(DAZ_BUILD_TYPE).empty()) line += ", " + std::string(DAZ_BUILD_TYPE);
    return line;
}

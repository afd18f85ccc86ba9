#pragma once
// The program's version, from the build's project version, and what this build of the engine
// is, for --version.

#include <string>
#include <string_view>

// "0.5": the version both programs report.
std::string_view ProgramVersion();

// One line on this build of the engine: standard C++ without Qt, the compiler, the build type.
std::string EngineBuild();

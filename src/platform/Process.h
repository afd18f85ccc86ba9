#pragma once
// Starting a helper program and waiting for it.

#include <string>
#include <vector>

// Runs program (looked up in $PATH unless it names a path) with arguments, each passed as one
// argument: no shell, no quoting. Its standard streams are /dev/null. Waits for it to end.
// True when it ran and exited with status 0; false when it could not be started (not
// installed, say) or failed.
bool RunProgram(const std::string& program, const std::vector<std::string>& arguments);

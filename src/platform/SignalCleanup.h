#pragma once
// Files to remove when the process is ended by a signal: the temporary file of a save in
// progress, a lock file. A save registers its temporary file while it exists; the program's
// main installs the handler for the signals that should not leave such files behind. The
// handler removes every registered path and then lets the signal end the process as it would
// have. SIGKILL cannot be caught: recovery copies cover that case.

#include <initializer_list>
#include <string>

// Removes the registered paths on these signals, then ends the process by the same signal.
void InstallSignalCleanup(std::initializer_list<int> signalNumbers);

// Registers path for removal on a signal; a handle for UnregisterCleanupPath, or -1 when every
// slot is taken or the path is too long (the file is then simply not cleaned up).
int RegisterCleanupPath(const std::string& path);

// Forgets the path of handle (after the file was renamed, linked or removed). -1 is ignored.
void UnregisterCleanupPath(int handle);

// Registers a path for its lifetime.
class TCleanupPath {
public:
    explicit TCleanupPath(const std::string& path) : FHandle(RegisterCleanupPath(path)) {}
    ~TCleanupPath() { UnregisterCleanupPath(FHandle); }
    TCleanupPath(const TCleanupPath&) = delete;
    TCleanupPath& operator=(const TCleanupPath&) = delete;

private:
    int FHandle;
};

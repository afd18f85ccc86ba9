#pragma once
// A private state folder for the test's lifetime: $XDG_STATE_HOME points at a temporary folder
// that any user may write to (permission cases run as user 65534), so recovery copies of
// in-place saves land there and can be counted.

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TestFiles.h"

class TStateDir {
public:
    TStateDir() {
        if (const char* old = std::getenv("XDG_STATE_HOME")) FOld = old;
        ::chmod(FDir.Path().c_str(), 0777);
        ::setenv("XDG_STATE_HOME", FDir.Path().c_str(), 1);
    }
    ~TStateDir() {
        if (FOld) {
            ::setenv("XDG_STATE_HOME", FOld->c_str(), 1);
        } else {
            ::unsetenv("XDG_STATE_HOME");
        }
    }
    TStateDir(const TStateDir&) = delete;
    TStateDir& operator=(const TStateDir&) = delete;

    // The program's own folder in it, where recovery copies go.
    std::string Folder() const { return FDir.File("DazIrever"); }
    // What the program left there: file name to content.
    std::map<std::string, std::string> Copies() const { return FolderListing(Folder()); }

private:
    TTempDir FDir;
    std::optional<std::string> FOld;
};

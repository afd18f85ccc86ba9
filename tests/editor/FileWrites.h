#pragma once
// Counts how often a file gets new content while a test runs, through the kernel's inotify
// events on its folder: every save replaces the file by renaming a finished temporary file onto
// its name (in a folder the test can write to). Reads and probes are not counted. The rename's
// other half is watched too, so that the kernel does not merge two renames in a row into one.

#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

class TFileWrites {
public:
    TFileWrites(const std::string& dir, std::string name) : FName(std::move(name)) {
        FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FFd < 0 || ::inotify_add_watch(FFd, dir.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            throw std::runtime_error("inotify is not available for " + dir);
        }
    }
    ~TFileWrites() {
        if (FFd >= 0) ::close(FFd);
    }
    TFileWrites(const TFileWrites&) = delete;
    TFileWrites& operator=(const TFileWrites&) = delete;

    // The writes seen since the counter was made (or last reset).
    int Count() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(FFd, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && FName == event->name) ++FCount;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return FCount;
    }
    void Reset() {
        Count();
        FCount = 0;
    }

private:
    std::string FName;
    int FFd = -1;
    int FCount = 0;
};

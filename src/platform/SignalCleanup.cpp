/*
 * Keeps a fixed table of file paths and has a signal handler unlink the armed ones before the
 * signal ends the process. Ordinary code claims and releases slots, while the handler may
 * interrupt it at any point, so one atomic state per slot is all they share. A path is visible to
 * the handler once its slot is armed, after the copy is complete.
 */
#include "platform/SignalCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// Fixed slots, so the handler touches no allocator: a slot is free, being filled, or armed.
constexpr int kSlots = 32;
enum : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct TSlot {
    std::atomic<int> State{kFree};
    char Path[PATH_MAX];
};

TSlot gSlots[kSlots];

extern "C" void RemoveRegisteredFiles(int signal) {
    const int savedErrno = errno;
    for (TSlot& slot : gSlots) {
        if (slot.State.load(std::memory_order_acquire) == kArmed) ::unlink(slot.Path);
    }
    // unlink can change errno; the earlier value is put back.
    errno = savedErrno;
    // The signal is blocked while its handler runs; it ends the process once this returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

}  // namespace

void InstallSignalCleanup(std::initializer_list<int> signalNumbers) {
    struct sigaction action {};
    action.sa_handler = RemoveRegisteredFiles;
    // Blocking the whole list keeps a second listed signal from nesting inside the handler.
    sigemptyset(&action.sa_mask);
    for (const int signal : signalNumbers)
        sigaddset(&action.sa_mask, signal);
    for (const int signal : signalNumbers)
        ::sigaction(signal, &action, nullptr);
}

int RegisterCleanupPath(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        // The exchange lets one thread win a free slot.
        if (!gSlots[i].State.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(gSlots[i].Path, path.c_str(), path.size() + 1);
        gSlots[i].State.store(kArmed, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterCleanupPath(int handle) {
    if (handle < 0 || handle >= kSlots) return;
    gSlots[handle].State.store(kFree, std::memory_order_release);
}

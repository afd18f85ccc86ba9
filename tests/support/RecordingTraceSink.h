#pragma once
// A trace sink that remembers, in order, what was sent and when it was cleared.

#include <string>
#include <vector>

#include "platform/Trace.h"

class TRecordingTraceSink final : public ITraceSink {
public:
    struct TEntry {
        bool IsClear = false;  // a Clear(); Text is empty then
        std::string Text;
        bool operator==(const TEntry&) const = default;
    };

    void Clear() override;
    void Send(const std::string& text) override;

    // Every Clear and Send so far, in order.
    const std::vector<TEntry>& Entries() const { return FEntries; }
    // The texts sent so far, in order (clears left out).
    std::vector<std::string> Messages() const;
    // How many times Clear was called.
    int ClearCount() const;
    // Forgets everything recorded (a test's own reset, not a Clear of the trace).
    void Reset() { FEntries.clear(); }

private:
    std::vector<TEntry> FEntries;
};

/*
 * Clears and sends share one list, which keeps their relative order, and the queries filter it on
 * demand.
 */
#include "support/RecordingTraceSink.h"

void TRecordingTraceSink::Clear() {
    // Earlier entries stay: after Send("a"), Clear(), Send("b"), Messages() still gives a and b,
    // and ClearCount() gives 1.
    FEntries.push_back({true, {}});
}

void TRecordingTraceSink::Send(const std::string& text) {
    FEntries.push_back({false, text});
}

std::vector<std::string> TRecordingTraceSink::Messages() const {
    std::vector<std::string> messages;
    for (const TEntry& entry : FEntries) {
        if (!entry.IsClear) messages.push_back(entry.Text);
    }
    return messages;
}

int TRecordingTraceSink::ClearCount() const {
    int count = 0;
    for (const TEntry& entry : FEntries) {
        if (entry.IsClear) ++count;
    }
    return count;
}

#pragma once
// The debug-message sink: informational trace texts from the editor, and a clear command sent
// once at start. Texts are bytes, passed on unchanged.

#include <string>
#include <vector>

class ITraceSink {
public:
    virtual ~ITraceSink();
    // Marks a fresh start of the trace.
    virtual void Clear() = 0;
    // Sends one informational message.
    virtual void Send(const std::string& text) = 0;
};

// A sink that drops everything (for code that needs a sink but no trace).
class TNullTraceSink final : public ITraceSink {
public:
    void Clear() override {}
    void Send(const std::string&) override {}
};

// A sink that remembers, in order, what was sent and when it was cleared (for tests).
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

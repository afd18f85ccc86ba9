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

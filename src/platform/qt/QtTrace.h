#pragma once
// The trace on Qt's logging: messages go to the category "dazirever.trace" as info messages.
// The category is off by default, because entries can hold the document's secrets; switch it on
// with QT_LOGGING_RULES="dazirever.trace=true".

#include <QLoggingCategory>

#include "platform/Trace.h"

Q_DECLARE_LOGGING_CATEGORY(lcDazTrace)

class TQtTraceSink final : public ITraceSink {
public:
    // Writes a separator line, so that runs stand apart in the log.
    void Clear() override;
    // Writes the text as one info message; bytes that are not UTF-8 show as Windows-1252.
    // Costs one check when the category is off.
    void Send(const std::string& text) override;
};

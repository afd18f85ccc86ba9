/*
 * Turns trace bytes into log text one entry at a time: each entry gets its own decoding, so stray
 * bytes in one leave the others readable.
 */
#include "platform/qt/QtTrace.h"

#include "platform/qt/TextCodec.h"

Q_LOGGING_CATEGORY(lcDazTrace, "dazirever.trace", QtWarningMsg)

namespace {
const char* const kSeparator = "---------------- trace cleared ----------------";
}

void TQtTraceSink::Clear() {
    if (!lcDazTrace().isInfoEnabled()) return;
    qCInfo(lcDazTrace).noquote() << kSeparator;
}

void TQtTraceSink::Send(const std::string& text) {
    if (!lcDazTrace().isInfoEnabled()) return;
    qCInfo(lcDazTrace).noquote() << ToDisplay(text, DetectTextMode(text));
}

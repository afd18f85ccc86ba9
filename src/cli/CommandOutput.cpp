/*
 * Gathers printed bytes in FBuffer and writes them out once 64 KiB have piled up or Flush is
 * called. Text converts first, then shares Given's escaping and line end; Raw skips both.
 */
#include "cli/CommandOutput.h"

#include "cli/BatchScript.h"
#include "ini/StringList.h"

TCommandOutput::TCommandOutput(std::ostream& out,
                               std::function<std::string(std::string_view)> shown, bool escaped)
    : FOut(out), FShown(std::move(shown)), FEscaped(escaped) {}

void TCommandOutput::Text(std::string_view text) {
    if (FShown) {
        Given(FShown(text));
    } else {
        Given(text);
    }
}

void TCommandOutput::Given(std::string_view text) {
    if (FEscaped) {
        AppendEscaped(FBuffer, text);
    } else {
        FBuffer.append(text);
    }
    FBuffer.push_back('\n');
    MaybeFlush();
}

void TCommandOutput::List(const TStringList& list) {
    for (int i = 0; i < list.Count(); ++i)
        Text(list[i]);
}

void TCommandOutput::Raw(std::string_view bytes) {
    FBuffer.append(bytes);
    MaybeFlush();
}

std::string TCommandOutput::Shown(std::string_view text) const {
    return FShown ? FShown(text) : std::string(text);
}

void TCommandOutput::Flush() {
    FOut.write(FBuffer.data(), static_cast<std::streamsize>(FBuffer.size()));
    FBuffer.clear();
}

void TCommandOutput::MaybeFlush() {
    // The limit is 65536 bytes, tested after the append, so one long text may take the buffer past
    // it and still goes out whole.
    if (FBuffer.size() >= 1 << 16) Flush();
}

// The bytes a save writes: the editor's format (Emit) or the kept layout (LayoutWriter.cpp),
// in UTF-8 or single-byte text as read, or encoded back to UTF-16 on the way out (Render); and
// the members that hand them out or write them (TextSize, WriteText, SaveToText, Save).
#include "base/Errors.h"
#include "ini/EditedLines.h"
#include "ini/MemIniFile.h"
#include "ini/TextScan.h"
#include "platform/FileSystem.h"

using namespace IniText;

namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool TextStartsWithUtf16Mark(const TFileBytes& text) {
    const std::string_view bytes(text.Data.get(), text.Size);
    return bytes.starts_with(ByteOrderMark(TFileEncoding::Utf16Le)) ||
           bytes.starts_with(ByteOrderMark(TFileEncoding::Utf16Be));
}

}  // namespace

template <typename Sink>
void TMemIniFile::Emit(Sink&& sink) const {
    if (FSectionNames.Empty()) return;
    if (FEncoding == TFileEncoding::Utf8Bom) sink(kByteOrderMark);
    for (int i = 0; i < FSectionNames.Count(); ++i) {
        sink(std::string_view("["));
        sink(FSectionNames.FItems[static_cast<std::size_t>(i)].View());
        sink(std::string_view("]\r\n"));
        const TSectionLines& slot = FSectionLines[static_cast<std::size_t>(i)];
        if (const THashedStringList* const lines = slot.List()) {
            for (const TListText& line : lines->FItems) {
                sink(line.View());
                sink(kLineBreak);
            }
        } else {
            // Straight from the text, but for the lines edits replaced or added. Lines that
            // stand in the text as they are written (no blanks around them or their "=", a
            // CR LF after them) go out a run at a time.
            TTextRun run(sink);
            const auto emitLine = [&](const TStoredLine& line) {
                if (line.StandsAsKept(kLineBreak)) {
                    run.Add(line.Raw->Begin, line.Raw->End);
                    return;
                }
                run.Flush();
                if (line.Joined()) {
                    sink(line.Name());
                    sink(std::string_view("="));
                    sink(line.Value());
                } else {
                    sink(line.Bytes());
                }
                sink(kLineBreak);
            };
            const auto emitEdit = [&](const TSectionEdits::TLine& line) {
                run.Flush();
                sink(line.Text.View());
                sink(kLineBreak);
            };
            const std::string_view body = Body(static_cast<std::size_t>(i));
            const TSectionEdits* const edits = slot.Edits();
            if (const std::vector<std::uint32_t>* const odd = edits ? edits->OddLines() : nullptr) {
                // The key table told the lines that may not stand: those between them go out
                // without a look at each.
                ForEachEditedStretch(
                    body, FHashComments, *edits, *odd,
                    [&](const char* begin, const char* end) { run.Add(begin, end); }, emitLine,
                    emitEdit);
            } else {
                ForEachEditedLine(body, FHashComments, edits, emitLine, emitEdit);
            }
            run.Flush();
        }
        sink(kLineBreak);
    }
}

// The bytes of a save in the chosen style; a UTF-16 file gets its mark and encoding back.
template <typename Sink>
void TMemIniFile::Render(Sink&& sink) const {
    if (FEncoding != TFileEncoding::Utf16Le && FEncoding != TFileEncoding::Utf16Be) {
        if (FKeepLayout && FText && TextStartsWithUtf16Mark(*FText)) {
            // Bytes that began with a UTF-16 mark without being UTF-16 are kept byte for byte.
            // An edit can make them read as UTF-16, another document: that is not written, and
            // not written in another style either.
            std::string text;
            EmitLayout([&text](std::string_view piece) { text.append(piece); });
            TFileEncoding encoding = TFileEncoding::Plain;
            TFileBytes utf8;
            if (DecodeUtf16File(text, encoding, utf8)) throw EUtf16Clash(FPath);
            sink(std::string_view(text));
        } else if (FKeepLayout) {
            EmitLayout(sink);
        } else {
            Emit(sink);
        }
        return;
    }
    // UTF-16: the text is encoded on its way out, a block at a time, so that a save holds
    // neither the whole UTF-8 text nor the whole UTF-16 one. The editor's format writes nothing,
    // not even the mark, for a document without sections; keep-layout writes at least the mark.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    std::string staged;
    std::string encoded;
    bool marked = false;
    const auto encode = [&](bool last) {
        staged.erase(0, AppendUtf16(staged, FEncoding, last, encoded));
        if (!encoded.empty()) sink(std::string_view(encoded));
        encoded.clear();
    };
    const auto put = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (!marked) {
            sink(ByteOrderMark(FEncoding));
            marked = true;
        }
        staged.append(piece);
        if (staged.size() >= kBlock) encode(false);
    };
    if (FKeepLayout) {
        sink(ByteOrderMark(FEncoding));
        marked = true;
        EmitLayout(put);
    } else {
        Emit(put);
    }
    encode(true);
}

std::uint64_t TMemIniFile::TextSize() const {
    std::uint64_t size = 0;
    Render([&size](std::string_view piece) { size += piece.size(); });
    return size;
}

void TMemIniFile::WriteText(const std::function<void(std::string_view)>& sink) const {
    Render(sink);
}

std::string TMemIniFile::SaveToText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(TextSize()));
    Render([&text](std::string_view piece) { text.append(piece); });
    return text;
}

void TMemIniFile::Save() {
    int error = 0;
    // The size is worked out only for a write in place: a new file is written in one pass.
    const TWriteResult result = ReplaceFileContent(
        FPath, [this] { return TextSize(); },
        [this](TOutputBuffer& out) {
            Render([&out](std::string_view piece) { out.Append(piece); });
        },
        &error);
    switch (result) {
        case TWriteResult::Ok:
            return;
        case TWriteResult::CannotCreate:
            throw EFCreateError(FPath, error);
        case TWriteResult::WriteFailed:
            throw EWriteError(error);
    }
}

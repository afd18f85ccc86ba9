// Binds the streamed write of a file to the document: for any text and entries set (or none),
// in either save style and with any block size, the bytes streamed from the text are the bytes
// the document saves after WriteString of each entry, and the values it finds for keys are
// what GetString gives. It declines only a text with a UTF-16 mark and words that no line can
// hold as they are.
// Input: the file's text, then optionally the marker "\xFFOPS", a byte of choices (style, "#"
// comments, the number of entries, the block size), then each entry's section, key and value,
// then the keys looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "base/Errors.h"
#include "ini/MemIniFile.h"
#include "ini/StreamedWrite.h"

namespace {

constexpr std::string_view kMarker = "\xFFOPS";

const char* const kWords[] = {"s", "S", "k", "K", "a", "", " ", "[x", "]", "v", ";c", "\xE9"};
constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

class TReader {
public:
    explicit TReader(std::string_view ops) : FOps(ops) {}
    unsigned Byte() { return FPos < FOps.size() ? static_cast<unsigned char>(FOps[FPos++]) : 0u; }
    // One of a few words, or up to 15 bytes of the input.
    std::string Word() {
        const unsigned choice = Byte();
        if (choice < 0xF0) return kWords[choice % kWordCount];
        std::string word;
        for (unsigned n = choice & 0x0F; n > 0 && FPos < FOps.size(); --n)
            word += static_cast<char>(Byte());
        return word;
    }

private:
    std::string_view FOps;
    std::size_t FPos = 0;
};

bool HasBreak(std::string_view word) {
    return word.find_first_of("\r\n") != std::string_view::npos;
}

// Whether the writer may decline the entry: the words it leaves to the document.
bool MayDecline(const TStreamedEntry& e, bool hashComments) {
    const std::string_view key = e.Key;
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    return key.empty() || blank(key.front()) || blank(key.back()) || key.front() == ';' ||
           (hashComments && key.front() == '#') ||
           key.find_first_of("=\r\n") != std::string_view::npos || HasBreak(e.Section) ||
           HasBreak(e.Value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = input.find(kMarker);
    const std::string text(input.substr(0, marker));
    TReader ops(marker == std::string_view::npos ? std::string_view()
                                                 : input.substr(marker + kMarker.size()));
    const unsigned choices = ops.Byte();
    TStreamedEdit edit;
    edit.KeepLayout = (choices & 1) == 0;
    edit.HashComments = (choices & 2) != 0;
    const std::size_t blocks[] = {2, 5, 64, TStreamedWrite::kBlock};
    const std::size_t block = blocks[(choices >> 2) & 3];
    for (unsigned n = (choices >> 4) & 7; n > 0; --n) {
        TStreamedEntry& entry = edit.Entries.emplace_back();
        entry.Section = ops.Word();
        entry.Key = ops.Word();
        entry.Value = ops.Word();
    }
    edit.Lookups = edit.Entries;
    for (unsigned n = ops.Byte() & 3; n > 0; --n) {
        TStreamedEntry& lookup = edit.Lookups.emplace_back();
        lookup.Section = ops.Word();
        lookup.Key = ops.Word();
    }

    TStreamedWrite write(
        edit,
        [&text](std::uint64_t offset, char* to, std::size_t n) -> std::size_t {
            if (offset >= text.size()) return 0;
            const std::size_t got = std::min<std::size_t>(n, text.size() - offset);
            std::memcpy(to, text.data() + offset, got);
            return got;
        },
        block);
    const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    bool mayDecline = utf16;
    for (const TStreamedEntry& e : edit.Lookups)
        mayDecline = mayDecline || MayDecline(e, edit.HashComments);
    if (!write.Plan()) {
        Check(mayDecline);
        return 0;
    }
    Check(!utf16);

    TMemIniFile doc("");
    doc.LoadFromText(text);
    doc.SetHashComments(edit.HashComments);
    for (const TStreamedEntry& e : edit.Lookups) {
        // A present key gives its value whatever the default is.
        const std::string present = doc.GetString(e.Section, e.Key, "\x01");
        const bool has = present == doc.GetString(e.Section, e.Key, "\x02");
        std::string value;
        Check(write.FileValue(e.Section, e.Key, value) == has);
        Check(!has || value == present);
    }
    if (!edit.Lookups.empty()) Check(write.TextIsUtf8() == doc.TextsAreUtf8());

    std::string streamed;
    write.Write([&streamed](std::string_view piece) { streamed.append(piece); });
    doc.SetKeepLayout(edit.KeepLayout);
    for (const TStreamedEntry& e : edit.Entries)
        doc.WriteString(e.Section, e.Key, e.Value);
    Check(streamed == doc.SaveToText());
    return 0;
}

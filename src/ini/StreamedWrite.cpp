#include "ini/StreamedWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "base/Errors.h"
#include "base/TextRules.h"
#include "ini/LineStyle.h"
#include "ini/SectionEdits.h"
#include "ini/TextEncoding.h"
#include "ini/TextScan.h"
#include "platform/FileSystem.h"
#include "platform/PathRules.h"

using namespace IniText;

namespace {

constexpr std::string_view kBreak = "\r\n";
// How far back from a section's end the place of an added line is looked for, at most; a
// section ending in more comment and blank lines than that is left to the document.
constexpr std::size_t kMaxAddSearch = std::size_t{16} << 20;
// The pieces of the editor's format gathered before they are handed on.
constexpr std::size_t kPending = std::size_t{256} << 10;

// Whether key is a name that a line of the text can have and FindLastKey can find.
bool TakesKey(std::string_view key, bool hashComments) {
    return !key.empty() && !IsBlank(key.front()) && !IsBlank(key.back()) &&
           !IsCommentStart(key.front(), hashComments) &&
           key.find_first_of("=\r\n") == std::string_view::npos;
}

bool HasBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

const char* LineContentEnd(const char* from, const char* end) {
    while (from < end && !IsBreak(*from))
        ++from;
    return from;
}

// The bit of a section's filter that a key sets: its first and last bytes with the bit that
// tells ASCII capitals from small letters set (equal for keys SameText takes for equal), and
// its size.
std::size_t KeyBit(const char* first, std::size_t size) {
    const auto folded = [](char c) {
        return static_cast<std::size_t>(static_cast<unsigned char>(c) | 0x20u);
    };
    return (folded(first[0]) * 0x9E5 + folded(first[size - 1]) * 0x3B + size) & 0xFFFF;
}

// Which of two entries of one name stays filed: the first (AddWanted files a name once).
bool KeepFirst(std::uint32_t, std::uint32_t) {
    return false;
}

// Gives up a write before the file is replaced: the document takes over.
struct TDeclined {};

}  // namespace

struct TStreamedWrite::TKey {
    std::string Name;  // as first named
    bool Sets = false;
    bool LooksUp = false;
    std::string Text;  // the line the last entry of the key makes: key "=" value
    // Its last line in the section's text: the first byte past blanks, the line with its
    // blanks and line end, its bytes (keep layout, a key set) and its value (a key looked up).
    bool Found = false;
    std::uint64_t First = 0;
    std::uint64_t LineBegin = 0;
    std::uint64_t LineEnd = 0;
    std::string Line;
    std::string Value;
};

struct TStreamedWrite::TSection {
    std::string Name;  // as first named: a new section's name
    bool Sets = false;
    std::vector<std::uint32_t> Keys;  // in the order first named: entries' before lookups'
    TKeyTable Table;
    // A bit for each key's first and last bytes and size (KeyBit): most lines of a section
    // searched line by line are passed over without a lookup.
    std::vector<std::uint64_t> Filter;
    // The last header of its name in the text, and the section's stretch.
    bool Found = false;
    bool HeaderBreakless = false;
    std::uint64_t HeaderBegin = 0;
    std::uint64_t BodyBegin = 0;
    std::uint64_t End = 0;
};

TStreamedWrite::TStreamedWrite(TStreamedEdit edit, TRead read, std::size_t block)
    : FEdit(std::move(edit)), FRead(std::move(read)), FBlock(block < 2 ? 2 : block) {}

TStreamedWrite::~TStreamedWrite() = default;

void TStreamedWrite::ForEachPart(const std::function<bool(std::string_view, std::uint64_t)>& take) {
    FBuffer.resize(FBlock);
    std::uint64_t offset = 0;  // of the buffer's first byte in the text
    std::size_t used = 0;
    bool atEnd = false;
    for (;;) {
        while (!atEnd && used < FBuffer.size()) {
            const std::size_t got =
                FRead(offset + used, FBuffer.data() + used, FBuffer.size() - used);
            if (got == 0) atEnd = true;
            used += got;
        }
        if (used == 0) return;
        std::size_t cut = used;
        if (!atEnd) {
            // Up to the last LF, or a CR that no LF can follow: a CR LF is never cut apart.
            const void* brk = ::memrchr(FBuffer.data(), '\n', used);
            if (!brk) brk = ::memrchr(FBuffer.data(), '\r', used - 1);
            if (!brk) {
                FBuffer.resize(FBuffer.size() * 2);  // a line longer than the block
                continue;
            }
            cut = static_cast<std::size_t>(static_cast<const char*>(brk) - FBuffer.data()) + 1;
        }
        if (!take(std::string_view(FBuffer.data(), cut), offset)) return;
        std::memmove(FBuffer.data(), FBuffer.data() + cut, used - cut);
        used -= cut;
        offset += cut;
        if (atEnd && used == 0) return;
    }
}

void TStreamedWrite::CopyRange(std::uint64_t from, std::uint64_t to, const TSink& sink) {
    FBuffer.resize(std::max(FBuffer.size(), FBlock));
    while (from < to) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(to - from, FBuffer.size()));
        const std::size_t got = FRead(from, FBuffer.data(), size);
        if (got == 0) throw TDeclined{};  // the file got shorter since it was planned
        sink(std::string_view(FBuffer.data(), got));
        from += got;
    }
}

// The names the section table and the sections' key tables file their entries by.
auto TStreamedWrite::SectionNames() const {
    return [this](std::uint32_t i, std::string_view& name) {
        name = FSections[i].Name;
        return true;
    };
}

auto TStreamedWrite::KeyNames() const {
    return [this](std::uint32_t i, std::string_view& name) {
        name = FKeys[i].Name;
        return true;
    };
}

int TStreamedWrite::FindSection(std::string_view name) const {
    const std::size_t slot = FSectionTable.Find(TKeyTable::Hash(name), name, SectionNames());
    return slot == TKeyTable::kNone ? -1 : static_cast<int>(FSectionTable.EntryAt(slot));
}

int TStreamedWrite::FindKey(const TSection& section, std::string_view key) const {
    const std::size_t slot = section.Table.Find(TKeyTable::Hash(key), key, KeyNames());
    return slot == TKeyTable::kNone ? -1 : static_cast<int>(section.Table.EntryAt(slot));
}

// Files the section and key of entry (letter case aside, as the document finds them).
void TStreamedWrite::AddWanted(const TStreamedEntry& entry, bool sets) {
    int s = FindSection(entry.Section);
    if (s < 0) {
        s = static_cast<int>(FSections.size());
        FSections.emplace_back().Name = entry.Section;
        FSections.back().Table.Reset(4, 16);
        FSectionTable.Insert(TKeyTable::Hash(entry.Section), entry.Section,
                             static_cast<std::uint32_t>(s), SectionNames(), KeepFirst);
    }
    TSection& section = FSections[static_cast<std::size_t>(s)];
    int k = FindKey(section, entry.Key);
    if (k < 0) {
        k = static_cast<int>(FKeys.size());
        FKeys.emplace_back().Name = entry.Key;
        section.Keys.push_back(static_cast<std::uint32_t>(k));
        section.Table.Insert(TKeyTable::Hash(entry.Key), entry.Key, static_cast<std::uint32_t>(k),
                             KeyNames(), KeepFirst);
    }
    TKey& key = FKeys[static_cast<std::size_t>(k)];
    if (sets) {
        section.Sets = true;
        key.Sets = true;
        key.Text = entry.Key + "=" + entry.Value;
    } else {
        key.LooksUp = true;
    }
}

// The last line of each key of section in the body lines [from, to) of a part (at offset).
void TStreamedWrite::SearchKeys(TSection& section, const char* base, std::uint64_t offset,
                                const char* from, const char* to) {
    if (from >= to) return;
    const auto at = [&](const char* q) { return offset + static_cast<std::uint64_t>(q - base); };
    const auto record = [&](TKey& key, const char* first) {
        const char* lineBegin = first;
        while (lineBegin > from && IsBlank(lineBegin[-1]) && !IsBreak(lineBegin[-1]))
            --lineBegin;
        const char* const lineEnd = PastBreak(LineContentEnd(first, to), to);
        key.Found = true;
        key.First = at(first);
        key.LineBegin = at(lineBegin);
        key.LineEnd = at(lineEnd);
        if (key.Sets && FEdit.KeepLayout) key.Line.assign(lineBegin, lineEnd);
        if (key.LooksUp) {
            std::string_view name;
            std::string_view value;
            TSectionEdits::SplitTextLine(first, to, name, value);
            key.Value.assign(value);
        }
    };
    // A few keys are each looked for where their first and last bytes stand; more, line by line.
    if (section.Keys.size() <= 4) {
        for (const std::uint32_t k : section.Keys) {
            TKey& key = FKeys[k];
            const char* const first =
                FindLastKey(std::string_view(from, static_cast<std::size_t>(to - from)), key.Name);
            if (first) record(key, first);
        }
        return;
    }
    if (section.Filter.empty()) {
        section.Filter.assign(1024, 0);
        for (const std::uint32_t k : section.Keys) {
            const std::size_t bit = KeyBit(FKeys[k].Name.data(), FKeys[k].Name.size());
            section.Filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
    ForEachRawLine(from, to, [&](const TRawText& line) {
        if (!line.Equals) return;
        const char* first = line.Begin;
        while (first < line.Equals && IsBlank(*first))
            ++first;
        if (first == line.Equals || IsCommentStart(*first, FEdit.HashComments)) return;
        const char* nameEnd = line.Equals;
        while (nameEnd > first && IsBlank(nameEnd[-1]))
            --nameEnd;
        const auto size = static_cast<std::size_t>(nameEnd - first);
        const std::size_t bit = KeyBit(first, size);
        if ((section.Filter[bit / 64] >> (bit % 64) & 1) == 0) return;
        const int k = FindKey(section, std::string_view(first, size));
        if (k >= 0) record(FKeys[static_cast<std::size_t>(k)], first);
    });
}

// The headers of a stretch of whole lines, and in each section named, its keys' last lines.
void TStreamedWrite::PlanPart(std::string_view part, std::uint64_t offset) {
    const char* const base = part.data();
    const char* const end = base + part.size();
    const char* p = base;
    if (offset == 0) {
        if (part.starts_with(kByteOrderMark)) {
            FMarkSize = kByteOrderMark.size();
            p += FMarkSize;
        }
        FLineEnd = FirstLineEnd(std::string_view(p, static_cast<std::size_t>(end - p)));
    }
    if (!FEdit.Lookups.empty() && FUtf8) FUtf8 = IsValidUtf8(part);
    if (FSections.empty()) return;
    const auto at = [&](const char* q) { return offset + static_cast<std::uint64_t>(q - base); };
    const char* from = p;  // where the body lines not yet looked at begin
    ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
        if (FCurrent >= 0) {
            TSection& current = FSections[static_cast<std::size_t>(FCurrent)];
            SearchKeys(current, base, offset, from, lineStart);
            current.End = at(lineStart);
            FCurrent = -1;
        }
        const char* const contentEnd = LineContentEnd(lineStart, end);
        from = PastBreak(contentEnd, end);
        // Of sections of the same name, the document finds the last.
        const int s = FindSection(name);
        if (s < 0) return;
        TSection& section = FSections[static_cast<std::size_t>(s)];
        section.Found = true;
        section.HeaderBegin = at(lineStart);
        section.BodyBegin = at(from);
        section.HeaderBreakless = contentEnd == from;
        for (const std::uint32_t k : section.Keys)
            FKeys[k].Found = false;
        FCurrent = s;
    });
    if (FCurrent >= 0) {
        TSection& current = FSections[static_cast<std::size_t>(FCurrent)];
        SearchKeys(current, base, offset, from, end);
        current.End = at(end);
    }
}

// Where the lines added to a section found go, looked for back from the section's end as the
// document's save looks for it, and those lines; false when the place lies too far back.
bool TStreamedWrite::PlanAddPlace(const TSection& section, std::string& text, std::uint64_t& at) {
    const std::uint64_t bodySize = section.End - section.BodyBegin;
    std::string window;
    for (std::uint64_t want = 64 << 10;; want *= 4) {
        const std::uint64_t size = std::min(want, bodySize);
        if (size > kMaxAddSearch) return false;
        const std::uint64_t start = section.End - size;
        window.resize(static_cast<std::size_t>(size));
        std::size_t got = 0;
        while (got < window.size()) {
            const std::size_t n = FRead(start + got, window.data() + got, window.size() - got);
            if (n == 0) return false;
            got += n;
        }
        const char* const end = window.data() + window.size();
        const char* begin = window.data();
        const bool whole = start == section.BodyBegin;
        if (!whole) {
            // Only lines that begin in the window are looked at.
            while (begin < end && !IsBreak(*begin))
                ++begin;
            if (begin == end) continue;
            ++begin;
        }
        const TAddPlace place = FindAddPlace(begin, end, FEdit.HashComments);
        if (!place.Style && !whole) continue;
        text.clear();
        const auto put = [&text](std::string_view piece) { text.append(piece); };
        bool breakless = section.HeaderBreakless;
        at = section.BodyBegin;
        if (place.Last) {
            at = start + static_cast<std::uint64_t>(place.Last->End - window.data());
            breakless = place.Last->End == place.Last->ContentEnd;
        }
        if (breakless) put(FLineEnd);
        for (const std::uint32_t k : section.Keys) {
            const TKey& key = FKeys[k];
            if (key.Sets && !key.Found) {
                WriteStyled(put, place.Style ? &*place.Style : nullptr, key.Text, FLineEnd);
            }
        }
        return true;
    }
}

// Keep-layout writing: each key's line rewritten where it stands, the keys a section lacks
// after its last stored line, and the new sections at the end, each set apart by a blank line.
bool TStreamedWrite::PlanSplices() {
    FSplices.clear();
    std::uint64_t outputSize = FSize;
    for (const TSection& section : FSections) {
        if (!section.Sets || !section.Found) continue;
        bool adds = false;
        for (const std::uint32_t k : section.Keys) {
            const TKey& key = FKeys[k];
            if (!key.Sets) continue;
            if (!key.Found) {
                adds = true;
                continue;
            }
            // The key's line with the value put in, its own spacing and line end kept.
            const char* const begin = key.Line.data();
            const char* const end = begin + key.Line.size();
            const TRawLine line{begin, LineContentEnd(begin, end), end};
            const TRawParts parts = SplitRawLine(line);
            TSplice& splice = FSplices.emplace_back();
            splice.At = key.LineBegin;
            splice.Resume = key.LineEnd;
            if (ReadsAs(parts, key.Text)) {
                splice.Text = key.Line;
            } else {
                const TLineStyle own = parts.Equals ? StyleOf(line, parts) : TLineStyle{};
                const auto put = [&splice](std::string_view piece) { splice.Text.append(piece); };
                WriteStyled(put, parts.Equals ? &own : nullptr, key.Text, line.Break());
            }
        }
        if (adds) {
            TSplice splice;
            if (!PlanAddPlace(section, splice.Text, splice.At)) return false;
            splice.Resume = splice.At;
            FSplices.push_back(std::move(splice));
        }
    }
    std::sort(FSplices.begin(), FSplices.end(),
              [](const TSplice& a, const TSplice& b) { return a.At < b.At; });
    for (const TSplice& splice : FSplices)
        outputSize += splice.Text.size() - (splice.Resume - splice.At);

    bool newSections = false;
    for (const TSection& section : FSections)
        newSections = newSections || (section.Sets && !section.Found);
    if (!newSections) return true;
    // What the bytes written so far end with, told from their last lines: the output's end is
    // gathered back to its second line end from the end (or its start).
    std::string suffix;
    bool reachedStart = false;
    std::uint64_t textEnd = FSize;  // the text still to be gathered ends here
    std::size_t next = FSplices.size();
    const auto enough = [&suffix] {
        int breaks = 0;
        for (std::size_t i = 0; i < suffix.size() && breaks < 2; ++i) {
            if (suffix[i] == '\n' ||
                (suffix[i] == '\r' && (i + 1 == suffix.size() || suffix[i + 1] != '\n'))) {
                ++breaks;
            }
        }
        return breaks >= 2;
    };
    while (!enough()) {
        const std::uint64_t textBegin = next > 0 ? FSplices[next - 1].Resume : 0;
        if (textEnd > textBegin) {
            const std::uint64_t size = std::min<std::uint64_t>(textEnd - textBegin, 64 << 10);
            if (suffix.size() + size > kMaxAddSearch) return false;
            std::string piece(static_cast<std::size_t>(size), '\0');
            std::size_t got = 0;
            while (got < piece.size()) {
                const std::size_t n =
                    FRead(textEnd - size + got, piece.data() + got, piece.size() - got);
                if (n == 0) return false;
                got += n;
            }
            suffix.insert(0, piece);
            textEnd -= size;
            continue;
        }
        if (next == 0) {
            reachedStart = true;
            break;
        }
        --next;
        suffix.insert(0, FSplices[next].Text);
        textEnd = FSplices[next].At;
    }
    // Taken from a line's start, unless the output's start was reached.
    std::size_t lineStart = 0;
    if (!reachedStart) {
        while (lineStart < suffix.size() && !IsBreak(suffix[lineStart]))
            ++lineStart;
        const bool crlf = lineStart + 1 < suffix.size() && suffix[lineStart] == '\r' &&
                          suffix[lineStart + 1] == '\n';
        lineStart += crlf ? 2 : 1;
    }
    TWrittenTail tail;
    tail.Note(std::string_view(suffix).substr(std::min(lineStart, suffix.size())));
    TSplice added{FSize, FSize, {}};
    const auto put = [&](std::string_view piece) {
        tail.Note(piece);
        added.Text.append(piece);
        outputSize += piece.size();
    };
    for (const TSection& section : FSections) {
        if (!section.Sets || section.Found) continue;
        if (outputSize > FMarkSize) {
            if (!tail.EndsWithBreak()) put(FLineEnd);
            if (!tail.EndsWithBlankLine()) put(FLineEnd);
        }
        put("[");
        put(section.Name);
        put("]");
        put(FLineEnd);
        for (const std::uint32_t k : section.Keys) {
            if (!FKeys[k].Sets) continue;
            put(FKeys[k].Text);
            put(FLineEnd);
        }
    }
    FSplices.push_back(std::move(added));
    return true;
}

bool TStreamedWrite::Plan() {
    for (const auto* list : {&FEdit.Entries, &FEdit.Lookups}) {
        for (const TStreamedEntry& e : *list) {
            if (!TakesKey(e.Key, FEdit.HashComments) || HasBreak(e.Section) || HasBreak(e.Value)) {
                return false;
            }
        }
    }
    FSectionTable.Reset(16, 64);
    for (const TStreamedEntry& e : FEdit.Entries)
        AddWanted(e, true);
    for (const TStreamedEntry& e : FEdit.Lookups)
        AddWanted(e, false);
    bool declined = false;
    // The editor's format of a file alone needs no pass of its own.
    const bool wholePass = FEdit.KeepLayout || !FSections.empty();
    ForEachPart([&](std::string_view part, std::uint64_t offset) {
        if (offset == 0 && (part.starts_with(ByteOrderMark(TFileEncoding::Utf16Le)) ||
                            part.starts_with(ByteOrderMark(TFileEncoding::Utf16Be)))) {
            declined = true;
            return false;
        }
        PlanPart(part, offset);
        FSize = offset + part.size();
        return wholePass;
    });
    if (declined) return false;
    return !FEdit.KeepLayout || PlanSplices();
}

bool TStreamedWrite::FileValue(std::string_view section, std::string_view key,
                               std::string& value) const {
    const int s = FindSection(section);
    if (s < 0 || !FSections[static_cast<std::size_t>(s)].Found) return false;
    const int k = FindKey(FSections[static_cast<std::size_t>(s)], key);
    if (k < 0 || !FKeys[static_cast<std::size_t>(k)].Found) return false;
    value = FKeys[static_cast<std::size_t>(k)].Value;
    return true;
}

void TStreamedWrite::Write(const TSink& sink, const TCopy& copy) {
    if (!FEdit.KeepLayout) {
        WriteEditorFormat(sink);
        return;
    }
    const auto copyRange = [&](std::uint64_t from, std::uint64_t to) {
        if (from >= to) return;
        if (copy) {
            copy(from, to);
        } else {
            CopyRange(from, to, sink);
        }
    };
    std::uint64_t at = 0;
    for (const TSplice& splice : FSplices) {
        copyRange(at, splice.At);
        sink(splice.Text);
        at = splice.Resume;
    }
    copyRange(at, FSize);
}

// Each section's header as "[name]", its stored lines trimmed, name and value joined by "=",
// the entries set in place of their keys' last lines or after the section's lines, a blank line
// after each section; the text before the first section and comment and blank lines left out.
void TStreamedWrite::WriteEditorFormat(const TSink& out) {
    // Pieces are gathered here and handed on in large ones: most lines go out in a few small
    // pieces each.
    std::string pending;
    pending.reserve(kPending);
    const auto sink = [&](std::string_view piece) {
        if (pending.size() + piece.size() > kPending) {
            out(pending);
            pending.clear();
            if (piece.size() >= kPending) {
                out(piece);
                return;
            }
        }
        pending.append(piece);
    };
    // The sections with entries, by their headers' places; in each, the keys replaced by theirs.
    std::vector<std::pair<std::uint64_t, std::size_t>> edited;
    for (std::size_t s = 0; s < FSections.size(); ++s) {
        if (FSections[s].Sets && FSections[s].Found)
            edited.emplace_back(FSections[s].HeaderBegin, s);
    }
    std::sort(edited.begin(), edited.end());
    std::size_t nextEdited = 0;
    const TSection* section = nullptr;  // the section written, when it has entries
    std::vector<std::pair<std::uint64_t, std::uint32_t>> replaced;
    std::size_t nextReplaced = 0;
    bool open = false;    // a section's lines are being written
    bool marked = false;  // the UTF-8 mark is written
    // Stretches of the text that stand as they are written (lines, and where the text has them
    // so, the blank line that ends a section and the header after it) go out a run at a time.
    TTextRun run(sink);
    const auto put = [&](std::string_view piece) {
        run.Flush();
        sink(piece);
    };
    const auto mark = [&] {
        if (!marked && FMarkSize != 0) put(kByteOrderMark);
        marked = true;
    };
    // Ends the section written: its added lines, then a blank line (the text's own when one
    // follows the run and comes before limit, the next header's line).
    const auto close = [&](const char* limit) {
        if (!open) return;
        if (section) {
            for (const std::uint32_t k : section->Keys) {
                if (FKeys[k].Sets && !FKeys[k].Found) {
                    put(FKeys[k].Text);
                    put(kBreak);
                }
            }
        }
        const char* const runEnd = run.End();
        if (runEnd && limit && limit - runEnd >= 2 && runEnd[0] == '\r' && runEnd[1] == '\n') {
            run.Add(runEnd, runEnd + 2);
        } else {
            put(kBreak);
        }
        open = false;
    };
    ForEachPart([&](std::string_view part, std::uint64_t offset) {
        const char* const base = part.data();
        const char* const end = base + part.size();
        const char* const p = base + (offset == 0 ? FMarkSize : 0);
        const auto body = [&](const char* from, const char* to) {
            if (!open) return;  // the lines before the first section
            const std::string_view lines(from, static_cast<std::size_t>(to - from));
            ForEachStoredLine(lines, FEdit.HashComments, [&](const TStoredLine& line) {
                if (nextReplaced < replaced.size() &&
                    offset + static_cast<std::uint64_t>(line.First - base) ==
                        replaced[nextReplaced].first) {
                    put(FKeys[replaced[nextReplaced++].second].Text);
                    put(kBreak);
                    return;
                }
                if (line.StandsAsKept(kBreak)) {
                    run.Add(line.Raw->Begin, line.Raw->End);
                    return;
                }
                if (line.Joined()) {
                    put(line.Name());
                    put("=");
                    put(line.Value());
                } else {
                    put(line.Bytes());
                }
                put(kBreak);
            });
        };
        const char* from = p;
        ScanHeaders(p, end, [&](const char* lineStart, std::string_view name) {
            body(from, lineStart);
            close(lineStart);
            mark();
            const char* const contentEnd = LineContentEnd(lineStart, end);
            const char* const lineEnd = PastBreak(contentEnd, end);
            // A header that stands as "[name]" and CR LF.
            const bool asWritten =
                name.data() == lineStart + 1 && name.data() + name.size() + 1 == contentEnd &&
                contentEnd[-1] == ']' && lineEnd - contentEnd == 2 && contentEnd[0] == '\r';
            if (asWritten && run.End() == lineStart) {
                run.Add(lineStart, lineEnd);
            } else {
                put("[");
                put(name);
                put("]\r\n");
            }
            open = true;
            section = nullptr;
            replaced.clear();
            nextReplaced = 0;
            const std::uint64_t header = offset + static_cast<std::uint64_t>(lineStart - base);
            if (nextEdited < edited.size() && edited[nextEdited].first == header) {
                section = &FSections[edited[nextEdited++].second];
                for (const std::uint32_t k : section->Keys) {
                    if (FKeys[k].Sets && FKeys[k].Found) replaced.emplace_back(FKeys[k].First, k);
                }
                std::sort(replaced.begin(), replaced.end());
            }
            from = lineEnd;
        });
        body(from, end);
        // The next part takes the buffer's place.
        run.Flush();
        return true;
    });
    close(nullptr);
    for (const TSection& added : FSections) {
        if (!added.Sets || added.Found) continue;
        mark();
        put("[");
        put(added.Name);
        put("]\r\n");
        for (const std::uint32_t k : added.Keys) {
            if (!FKeys[k].Sets) continue;
            put(FKeys[k].Text);
            put(kBreak);
        }
        put(kBreak);
    }
    run.Flush();
    if (!pending.empty()) out(pending);
}

bool TStreamedWrite::WriteFile(const std::string& source, const std::string& target,
                               const TStreamedEdit& edit, const std::function<void()>& beforeWrite,
                               const std::function<void(const TStreamedWrite&)>& planned) {
    // Only a regular file that the document would read as it is: links as the kernel's
    // protected-symlinks rule allows them, nothing that waits or has effects when opened.
    std::string resolved;
    if (ResolveLinks(source, resolved) != TLinkResult::Ok) return false;
    struct stat named {};
    if (::stat(source.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    TStreamedWrite write(edit, [fd, &source](std::uint64_t offset, char* to, std::size_t size) {
        for (;;) {
            const ssize_t n = ::pread(fd, to, size, static_cast<off_t>(offset));
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw EFOpenError(source, errno);
        }
    });
    // Whether the file is as it was when planned: a writer that takes no lock may change it.
    const auto unchanged = [&] {
        struct stat now {};
        return ::fstat(fd, &now) == 0 && now.st_size == before.st_size &&
               now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    };
    if (!write.Plan()) return false;
    if (planned) planned(write);
    if (beforeWrite) beforeWrite();
    int error = 0;
    TWriteResult result = TWriteResult::Ok;
    try {
        // Writing in place (the size asked for first) would overwrite what is still to be read.
        result = ReplaceFileContent(
            target, []() -> std::uint64_t { throw TDeclined{}; },
            [&](TOutputBuffer& out) {
                if (!unchanged()) throw TDeclined{};
                write.Write([&out](std::string_view bytes) { out.Append(bytes); },
                            [&](std::uint64_t from, std::uint64_t to) {
                                switch (out.AppendFile(fd, from, to - from)) {
                                    case TOutputBuffer::TFileCopy::Done:
                                        return;
                                    case TOutputBuffer::TFileCopy::Ended:
                                        throw TDeclined{};  // shorter than planned
                                    case TOutputBuffer::TFileCopy::ReadFailed:
                                        throw EFOpenError(source, errno);
                                }
                            });
                if (!unchanged()) throw TDeclined{};
            },
            &error);
    } catch (const TDeclined&) {
        return false;
    }
    switch (result) {
        case TWriteResult::Ok:
            return true;
        case TWriteResult::CannotCreate:
            throw EFCreateError(target, error);
        case TWriteResult::WriteFailed:
            throw EWriteError(error);
    }
    return true;
}

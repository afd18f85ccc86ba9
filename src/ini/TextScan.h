#pragma once
// The scans of an INI text that reading a document, writing it and handing out its sections
// share (MemIniFileRead.cpp, LayoutWriter.cpp, TextOutput.cpp, MemIniFile.cpp): line ends,
// the lines a section keeps, and the section header lines. For the engine's own files only.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/TextRules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace IniText {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

inline bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

// The next CR or LF at or after from; end when there is none. Each byte is searched with memchr
// and its position cached until the scan passes it, so the whole text is scanned once per byte.
class TLineBreakFinder {
public:
    TLineBreakFinder(const char* begin, const char* end)
        : FEnd(end), FCr(Find(begin, '\r')), FLf(Find(begin, '\n')) {}

    const char* Next(const char* from) {
        if (FCr < from) FCr = Find(from, '\r');
        if (FLf < from) FLf = Find(from, '\n');
        return std::min(FCr, FLf);
    }

private:
    const char* Find(const char* from, char byte) const {
        const void* hit = std::memchr(from, byte, static_cast<std::size_t>(FEnd - from));
        return hit ? static_cast<const char*>(hit) : FEnd;
    }

    const char* FEnd;
    const char* FCr;
    const char* FLf;
};

// Bit i set where p[i] is a CR or an LF (Breaks), or "=" (Equals), for i below n (at most 64).
struct TByteMasks {
    std::uint64_t Breaks;
    std::uint64_t Equals;
};
TByteMasks MaskBlock(const char* p, std::size_t n);

#if defined(__SSE2__)
// MaskBlock of 64 bytes, 16 at a time; inline, as a splitter asks it for every 64 bytes.
inline TByteMasks MaskFullBlock(const char* p) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eq = _mm_set1_epi8('=');
    TByteMasks masks{0, 0};
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto breaks = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        const auto equals =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, eq)));
        masks.Breaks |= std::uint64_t{breaks} << (16 * i);
        masks.Equals |= std::uint64_t{equals} << (16 * i);
    }
    return masks;
}
#else
inline TByteMasks MaskFullBlock(const char* p) {
    return MaskBlock(p, 64);
}
#endif

// The number of bytes c among the size bytes from p.
std::size_t CountByte(const char* p, std::size_t size, char c);
// The same, and whether every one of the bytes is ASCII (below 0x80), told in the same pass.
std::size_t CountByte(const char* p, std::size_t size, char c, bool& ascii);

// The first byte of the last line of text whose name (the bytes before its first "=", blanks
// around them trimmed) is key, ASCII letter case ignored; null when none. For a key that such a
// name can be and a comment cannot begin with: not empty, no blank at either end, no "=" and
// no CR or LF in it, its first byte no comment marker. Only the places where the key's first
// and last bytes stand (16 places at a time, from the end) are looked at closer.
const char* FindLastKey(std::string_view text, std::string_view key);

// One line of a text: its bytes [Begin, ContentEnd), its first "=" among them (null without
// one), and End, past its line end (CR LF, CR or LF; none for a last line without one).
struct TRawText {
    const char* Begin;
    const char* ContentEnd;
    const char* Equals;
    const char* End;
};

// Calls take(line) for each line of [begin, end), a TRawText. The line ends and "=" bytes are
// found 64 bytes at a time, and the lines of a block taken from its marks: a long text of short
// lines costs a few instructions a line.
template <typename Take>
void ForEachRawLine(const char* begin, const char* end, Take&& take) {
    TRawText line{begin, nullptr, nullptr, nullptr};
    for (const char* block = begin; block < end; block += 64) {
        const TByteMasks masks = end - block >= 64
                                     ? MaskFullBlock(block)
                                     : MaskBlock(block, static_cast<std::size_t>(end - block));
        std::uint64_t breaks = masks.Breaks;
        std::uint64_t equals = masks.Equals;
        if (line.Begin > block) {
            // The LF of a CR LF that the previous block ended with.
            const std::uint64_t from = ~std::uint64_t{0} << (line.Begin - block);
            breaks &= from;
            equals &= from;
        }
        while (breaks != 0) {
            const int at = std::countr_zero(breaks);
            const char* const brk = block + at;
            const std::uint64_t before = equals & ((std::uint64_t{1} << at) - 1);
            if (!line.Equals && before != 0) line.Equals = block + std::countr_zero(before);
            line.ContentEnd = brk;
            line.End = brk + (*brk == '\r' && brk + 1 < end && brk[1] == '\n' ? 2 : 1);
            take(static_cast<const TRawText&>(line));
            const auto used = static_cast<std::size_t>(line.End - block);
            line.Begin = line.End;
            line.Equals = nullptr;
            if (used >= 64) break;
            const std::uint64_t from = ~std::uint64_t{0} << used;
            breaks &= from;
            equals &= from;
        }
        if (!line.Equals && line.Begin < block + 64 && equals != 0) {
            line.Equals = block + std::countr_zero(equals);
        }
    }
    if (line.Begin < end) {
        line.ContentEnd = end;
        line.End = end;
        take(static_cast<const TRawText&>(line));
    }
}

// Bytes of a text that go out as they stand, gathered into runs: a stretch that begins where the
// run ends extends it; any other hands the run to sink first. Flush before anything else goes
// to sink.
template <typename Sink>
class TTextRun {
public:
    explicit TTextRun(Sink& sink) : FSink(sink) {}
    void Add(const char* begin, const char* end) {
        if (FEnd != begin) {
            Flush();
            FBegin = begin;
        }
        FEnd = end;
    }
    void Flush() {
        if (FBegin != FEnd)
            FSink(std::string_view(FBegin, static_cast<std::size_t>(FEnd - FBegin)));
        FBegin = FEnd = nullptr;
    }
    // Where the run ends; null when there is none.
    const char* End() const { return FEnd; }

private:
    Sink& FSink;
    const char* FBegin = nullptr;
    const char* FEnd = nullptr;
};

// Whether a line whose first byte (after blanks) is first is a comment.
inline bool IsCommentStart(char first, bool hashComments) {
    return first == ';' || (hashComments && first == '#');
}

// The line end (CR or LF) at or after from; end when there is none.
inline const char* LineEndOf(const char* from, const char* end) {
    while (from < end && !IsBreak(*from))
        ++from;
    return from;
}

// Past the line end that starts at lineEnd (CR LF, CR or LF); end stays end.
inline const char* PastBreak(const char* lineEnd, const char* end) {
    if (lineEnd == end) return end;
    return lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
}

// A line that the reader keeps: its bytes without the blanks around them, [First, Last), and its
// first "=" (null without one). A line with blanks around its first "=" is kept as name + "=" +
// value: NameEnd and ValueStart mark them; they are null for a line kept as it stands.
struct TStoredLine {
    const char* First;
    const char* Last;
    const TRawText* Raw;  // the line as it stands, blanks and line end included
    const char* Equals = nullptr;
    const char* NameEnd = nullptr;
    const char* ValueStart = nullptr;

    bool Joined() const { return NameEnd != nullptr; }
    std::string_view Name() const { return {First, static_cast<std::size_t>(NameEnd - First)}; }
    std::string_view Value() const {
        return {ValueStart, static_cast<std::size_t>(Last - ValueStart)};
    }
    std::string_view Bytes() const { return {First, static_cast<std::size_t>(Last - First)}; }
    // The name lookups compare: before the first "=", blanks trimmed.
    std::string_view Key() const {
        return {First, static_cast<std::size_t>((NameEnd ? NameEnd : Equals) - First)};
    }
    // Whether the line as it stands is exactly what is kept of it, then lineEnd.
    bool StandsAsKept(std::string_view lineEnd) const {
        return !Joined() && First == Raw->Begin && Last == Raw->ContentEnd &&
               std::string_view(Last, static_cast<std::size_t>(Raw->End - Last)) == lineEnd;
    }
};

// The line the reader keeps of raw, a line of a section's body; false for a blank line or a
// comment (";" first, or "#" with hash comments on), which it does not keep.
inline bool StoredLineOf(const TRawText& raw, bool hashComments, TStoredLine& line) {
    line = TStoredLine{raw.Begin, raw.ContentEnd, &raw};
    while (line.First < line.Last && IsBlank(*line.First))
        ++line.First;
    while (line.Last > line.First && IsBlank(line.Last[-1]))
        --line.Last;
    if (line.First == line.Last || IsCommentStart(*line.First, hashComments)) return false;
    // A "=" is no blank: the line's first is within its trimmed bytes.
    const char* const eq = raw.Equals;
    if (eq) {
        line.Equals = eq;
        const char* nameEnd = eq;
        while (nameEnd > line.First && IsBlank(nameEnd[-1]))
            --nameEnd;
        const char* valueStart = eq + 1;
        while (valueStart < line.Last && IsBlank(*valueStart))
            ++valueStart;
        if (nameEnd != eq || valueStart != eq + 1) {
            line.NameEnd = nameEnd;
            line.ValueStart = valueStart;
        }
    }
    return true;
}

// Calls take(line) for each line of the body of a section that the reader keeps: every line but
// blank ones and comments.
template <typename Take>
void ForEachStoredLine(std::string_view body, bool hashComments, Take&& take) {
    ForEachRawLine(body.data(), body.data() + body.size(), [&](const TRawText& raw) {
        TStoredLine line{nullptr, nullptr, nullptr};
        if (StoredLineOf(raw, hashComments, line)) take(static_cast<const TStoredLine&>(line));
    });
}

// Calls header(lineStart, name) for each section header line of [p, end), p at a line's start:
// lines whose bytes, without the blanks around them, begin with "[" and end with "]". Only lines
// with a "[" are looked at, so the scan keeps memchr's pace.
template <typename Header>
void ScanHeaders(const char* p, const char* end, Header&& header) {
    const auto nextBracket = [end](const char* from) {
        return static_cast<const char*>(
            std::memchr(from, '[', static_cast<std::size_t>(end - from)));
    };
    TLineBreakFinder breaks(p, end);
    const char* q = nextBracket(p);
    while (q) {
        // Only blanks may stand between the line's start and its "[". Each blank is passed over
        // by one "[" at most (the next "[" stops at this one), so the scan stays linear.
        const char* lineStart = q;
        while (lineStart > p && IsBlank(lineStart[-1]) && !IsBreak(lineStart[-1]))
            --lineStart;
        if (lineStart > p && !IsBreak(lineStart[-1])) {
            q = nextBracket(q + 1);
            continue;
        }
        const char* const lineEnd = breaks.Next(q);
        const char* last = lineEnd;
        while (last > q && IsBlank(last[-1]))
            --last;
        if (last - q >= 2 && last[-1] == ']') {
            header(lineStart,
                   TrimBlanks(std::string_view(q + 1, static_cast<std::size_t>(last - q - 2))));
        }
        // No other "[" of this line starts it.
        q = lineEnd == end ? nullptr : nextBracket(lineEnd);
    }
}

}  // namespace IniText

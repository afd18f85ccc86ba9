#include "ini/TextScan.h"

#include "base/TextRules.h"

namespace IniText {

namespace {

// Whether key, found at text[at], is the name of its line: only blanks before it on its line,
// then after it blanks and "=".
bool IsNameAt(const char* text, std::size_t size, std::size_t at, std::string_view key) {
    if (!SameText(std::string_view(text + at, key.size()), key)) return false;
    std::size_t before = at;
    while (before > 0 && IsBlank(text[before - 1]) && !IsBreak(text[before - 1]))
        --before;
    if (before > 0 && !IsBreak(text[before - 1])) return false;
    std::size_t after = at + key.size();
    while (after < size && IsBlank(text[after]) && !IsBreak(text[after]))
        ++after;
    return after < size && text[after] == '=';
}

// A byte with the bit that tells ASCII capitals from small letters set: equal for two bytes
// that SameText takes for equal (and for a few others, which the closer look tells apart).
unsigned Folded(char c) {
    return static_cast<unsigned char>(c) | 0x20u;
}

}  // namespace

const char* FindLastKey(std::string_view text, std::string_view key) {
    const char* const t = text.data();
    const std::size_t size = text.size();
    const std::size_t n = key.size();
    if (n == 0 || size < n) return nullptr;
    std::size_t places = size - n + 1;  // key may start at [0, places)
    const unsigned first = Folded(key.front());
    const unsigned last = Folded(key.back());
#if defined(__SSE2__)
    const __m128i bit = _mm_set1_epi8(0x20);
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i lasts = _mm_set1_epi8(static_cast<char>(last));
    while (places >= 16) {
        const std::size_t from = places - 16;
        const __m128i heads =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from)), bit);
        const __m128i tails =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from + n - 1)), bit);
        auto candidates = static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts))));
        while (candidates != 0) {
            const int at = 31 - std::countl_zero(candidates);
            if (IsNameAt(t, size, from + static_cast<std::size_t>(at), key)) return t + from + at;
            candidates &= ~(std::uint32_t{1} << at);
        }
        places = from;
    }
#endif
    while (places > 0) {
        --places;
        if (Folded(t[places]) == first && Folded(t[places + n - 1]) == last &&
            IsNameAt(t, size, places, key)) {
            return t + places;
        }
    }
    return nullptr;
}

#if defined(__SSE2__)

TByteMasks MaskBlock(const char* p, std::size_t n) {
    if (n == 64) return MaskFullBlock(p);
    // The last bytes of a text: a copy padded with zero bytes, which match nothing.
    char padded[64] = {};
    std::memcpy(padded, p, n);
    return MaskFullBlock(padded);
}

std::size_t CountByte(const char* p, std::size_t size, char c, bool& ascii) {
    // Each 16-byte step subtracts the comparison's all-ones bytes (one per match) from byte
    // counters, added up before they can overflow; the bytes are ORed together for their top
    // bits.
    const __m128i wanted = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    __m128i high = zero;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 16 <= size) {
        __m128i counters = zero;
        for (int step = 0; step < 255 && i + 16 <= size; ++step, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, wanted));
            high = _mm_or_si128(high, bytes);
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    ascii = _mm_movemask_epi8(high) == 0;
    for (; i < size; ++i) {
        count += p[i] == c ? 1 : 0;
        ascii = ascii && static_cast<unsigned char>(p[i]) < 0x80;
    }
    return count;
}

#else

TByteMasks MaskBlock(const char* p, std::size_t n) {
    TByteMasks masks{0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        if (IsBreak(p[i])) masks.Breaks |= std::uint64_t{1} << i;
        if (p[i] == '=') masks.Equals |= std::uint64_t{1} << i;
    }
    return masks;
}

std::size_t CountByte(const char* p, std::size_t size, char c, bool& ascii) {
    ascii = std::all_of(p, p + size, [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    return static_cast<std::size_t>(std::count(p, p + size, c));
}

#endif

std::size_t CountByte(const char* p, std::size_t size, char c) {
    bool ascii = false;
    return CountByte(p, size, c, ascii);
}

}  // namespace IniText

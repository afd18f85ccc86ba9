#pragma once
// Two general string routines of the search: a substring search from a given position and the
// whole-word test. Texts are bytes; positions count from 1, 0 means "not found". Ignoring case
// folds the ASCII letters only, and the word characters are the ASCII letters, digits and "_".

#include <cstddef>
#include <initializer_list>
#include <string_view>

enum TWordOption : unsigned { woIgnoreCase = 1u << 0, woWholeWord = 1u << 1 };

// A set of TWordOption values, written like a set literal: TWordOptions{woWholeWord}.
class TWordOptions {
public:
    constexpr TWordOptions() = default;
    constexpr TWordOptions(std::initializer_list<TWordOption> options) {
        for (TWordOption option : options)
            FBits |= option;
    }
    constexpr bool Contains(TWordOption option) const { return (FBits & option) != 0; }
    constexpr TWordOptions& operator+=(TWordOption option) {
        FBits |= option;
        return *this;
    }

private:
    unsigned FBits = 0;
};

// Whether the byte belongs to a word: "0".."9", "A".."Z", "a".."z" or "_".
bool IsWordChar(char c);

// The smallest position p >= offset (counted from 1) at which subStr occurs in s, comparing
// bytes exactly; 0 when there is none, when subStr is empty or when offset is 0.
std::size_t PosFrom(std::string_view subStr, std::string_view s, std::size_t offset);

// As PosFrom, but ASCII letters compare without regard to case.
std::size_t PosFromIgnoreCase(std::string_view subStr, std::string_view s, std::size_t offset);

// Whether word occurs in text with a boundary or a non-word byte on both sides. After a rejected
// occurrence at p the next attempt starts at p + length(word) + 1, so occurrences overlapping it
// or starting right after it are never tried. woIgnoreCase folds ASCII letters; woWholeWord is
// implied. An empty word or text contains nothing.
bool ContainsWord(std::string_view word, std::string_view text, TWordOptions options);

// PosFrom, ContainsWord and MatchText: byte-wise matching, ASCII-only case folding, word
// boundaries and the restart rule after a rejected occurrence.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "search/SearchFlags.h"
#include "search/WordUtils.h"

using namespace std::string_literals;

namespace {

struct TPosCase {
    std::string SubStr;
    std::string S;
    std::size_t Offset;
    std::size_t Expected;
};

TEST(PosFromTest, FindsFirstOccurrenceAtOrAfterOffset) {
    const TPosCase cases[] = {
        {"ab", "abab", 1, 1},      {"ab", "abab", 2, 3},
        {"ab", "abab", 3, 3},      {"ab", "abab", 4, 0},  // beyond Length(S) - Length(SubStr) + 1
        {"b", "abc", 1, 2},        {"c", "abc", 3, 3},
        {"c", "abc", 4, 0},        {"", "abc", 1, 0},  // the empty text is never found
        {"abcd", "abc", 1, 0},                         // longer than the text
        {"aa", "aaa", 2, 2},                           // overlapping occurrences are found
        {"A", "a", 1, 0},                              // bytes compare exactly
        {"\xE9", "caf\xE9", 1, 4},                     // bytes of 0x80 and above are ordinary bytes
        {"b", "a\0b"s, 1, 3},                          // a NUL byte does not end the text
        {"b", "abc", 0, 0},                            // no position 0
    };
    for (const TPosCase& c : cases) {
        EXPECT_EQ(PosFrom(c.SubStr, c.S, c.Offset), c.Expected)
            << "'" << c.SubStr << "' in '" << c.S << "' from " << c.Offset;
    }
}

TEST(PosFromTest, IgnoreCaseFoldsAsciiLettersOnly) {
    const TPosCase cases[] = {
        {"PORT", "export", 1, 3}, {"port", "ServerPort", 1, 7},
        {"b", "aBcb", 3, 4},      {"\xE9", "\xC9", 1, 0},  // e-acute and E-acute stay different
        {"", "abc", 1, 0},        {"ab", "AB", 2, 0},
    };
    for (const TPosCase& c : cases) {
        EXPECT_EQ(PosFromIgnoreCase(c.SubStr, c.S, c.Offset), c.Expected)
            << "'" << c.SubStr << "' in '" << c.S << "' from " << c.Offset;
    }
}

struct TWordCase {
    std::string Word;
    std::string Text;
    bool IgnoreCase;
    bool Expected;
};

TEST(ContainsWordTest, NeedsBoundariesOnBothSides) {
    const TWordCase cases[] = {
        {"port", "port", false, true},
        {"port", "port 80", false, true},
        {"port", "my-port", false, true},
        {"port", "a.port", false, true},
        {"port", "x=port;", false, true},
        {"port", "ports", false, false},
        {"port", "my_port", false, false},
        {"port", "2port", false, false},
        {"port", "Port", false, false},
        {"port", "PORT", true, true},
        {"port", "xPORT", true, false},  // an upper-case letter is a word character too
        {"a", "a", false, true},
        {"a", "ba a", false, true},       // 2 rejected, next try from 4 finds 4
        {"caf", "caf\xE9", false, true},  // bytes of 0x80 and above end a word
        {"\xE9t\xE9", "\xC9T\xC9", true, false},
        {"caf\xE9", "CAF\xE9!", true, true},
        {"ab", "abab ab", false, true},  // 1 rejected, next try from 4 finds 6
        {"", "abc", false, false},
        {"", "", true, false},
        {"a", "", false, false},
        {"abc", "ab", false, false},
    };
    for (const TWordCase& c : cases) {
        TWordOptions options{woWholeWord};
        if (c.IgnoreCase) options += woIgnoreCase;
        EXPECT_EQ(ContainsWord(c.Word, c.Text, options), c.Expected)
            << "'" << c.Word << "' in '" << c.Text << "' ignoreCase=" << c.IgnoreCase;
    }
}

TEST(ContainsWordTest, RestartSkipsOccurrencesOverlappingOrFollowingARejectedOne) {
    // 'a-a' at 2 is rejected ('x' before it); the next try starts at 6, so the good occurrence
    // at 4 is never tried.
    EXPECT_FALSE(ContainsWord("a-a", "xa-a-a", TWordOptions{woWholeWord}));
    // '-' at 2 is rejected ('a' before it); the next try starts at 4, past the good one at 3.
    EXPECT_FALSE(ContainsWord("-", "a--", TWordOptions{woWholeWord}));
    // With a blank in between, the occurrence after the rejected one is reached.
    EXPECT_TRUE(ContainsWord("-", "a- -", TWordOptions{woWholeWord}));
}

struct TMatchCase {
    std::string FindText;
    std::string Text;
    bool CaseSensitive;
    bool WholeWord;
    bool Expected;
};

TEST(MatchTextTest, AppliesCaseAndWholeWordOptions) {
    const TMatchCase cases[] = {
        {"port", "ServerPort", false, false, true}, {"port", "PORT", false, false, true},
        {"port", "export", false, false, true},     {"port", "export", true, false, true},
        {"port", "ServerPort", true, false, false}, {"\xE9", "\xC9", false, false, false},
        {"\xE9", "caf\xE9", true, false, true},     {"abcd", "abc", false, false, false},
        {"port", "Port", true, true, false},        {"port", "Port", false, true, true},
        {"port", "ports", false, true, false},      {"port", "my-port", true, true, true},
        {"a-a", "xa-a-a", false, true, false},
    };
    for (const TMatchCase& c : cases) {
        TSearchFlags flags = InitSearchFlags();
        flags.FindText = c.FindText;
        flags.CaseSensitive = c.CaseSensitive;
        flags.WholeWord = c.WholeWord;
        EXPECT_EQ(MatchText(flags, c.Text), c.Expected)
            << "'" << c.FindText << "' in '" << c.Text << "' case=" << c.CaseSensitive
            << " word=" << c.WholeWord;
    }
}

TEST(MatchTextTest, EmptyFindTextMatchesNothing) {
    for (const bool caseSensitive : {false, true}) {
        for (const bool wholeWord : {false, true}) {
            TSearchFlags flags = InitSearchFlags();
            flags.CaseSensitive = caseSensitive;
            flags.WholeWord = wholeWord;
            for (const std::string_view text : {"", "abc", " "}) {
                EXPECT_FALSE(MatchText(flags, text))
                    << "'" << text << "' case=" << caseSensitive << " word=" << wholeWord;
            }
        }
    }
}

TEST(SearchFlagsTest, DefaultsSearchEverywhereIgnoringCase) {
    const TSearchFlags flags = InitSearchFlags();
    EXPECT_EQ(flags.FindText, "");
    EXPECT_EQ(flags.ReplaceText, "");
    EXPECT_FALSE(flags.CaseSensitive);
    EXPECT_FALSE(flags.WholeWord);
    EXPECT_TRUE(flags.InSection);
    EXPECT_TRUE(flags.InKey);
    EXPECT_TRUE(flags.InValue);
    EXPECT_FALSE(flags.ReplaceAll);
}

}  // namespace

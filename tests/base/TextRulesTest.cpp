/*
 * Checks the ASCII-only text rules: case folding, trimming, splitting a line at its equals sign,
 * and filling a format, together with the hash that goes with the folding. The central rule joins
 * SameText, UpCaseChar and FoldedHash: texts that differ only in the case of ASCII letters must
 * hash alike under one seed, or a lookup by hash would miss a name that compares equal. Bytes
 * above 0x7F are never folded. The tests are independent of each other and share only the seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/Format.h"
#include "base/TextRules.h"

namespace {
// A fixed seed makes the inequality checks repeatable, since a chance collision would otherwise
// come and go between runs.
constexpr std::uint64_t kSeed = 0x5EEDF00D12345678ull;
}  // namespace

TEST(TextRules, CaseFoldingTouchesAsciiLettersOnly) {
    EXPECT_EQ(UpperCase("abc-XYZ_09"), "ABC-XYZ_09");
    EXPECT_EQ(UpperCase("\xE9\xC9"), "\xE9\xC9");
    EXPECT_TRUE(SameText("Key", "kEY"));
    EXPECT_FALSE(SameText("\xE9", "\xC9"));
    EXPECT_FALSE(SameText("ab", "abc"));
    EXPECT_EQ(FoldedHash("Server", kSeed), FoldedHash("sERVER", kSeed));
}

TEST(TextRules, TrimRemovesControlBytesAndSpaces) {
    EXPECT_EQ(TrimBlanks(std::string_view("\t \x01 a b \x1f\x20", 9)), "a b");
    // The explicit length is needed because a string built from a bare pointer would end at the
    // first NUL.
    EXPECT_EQ(TrimBlanks(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");  // bytes above 0x20 are text
}

TEST(TextRules, NameValueRuleSplitsAtFirstEquals) {
    struct Case {
        const char* line;
        const char* name;
        const char* value;
        bool hasSeparator;
    };
    // "noequals" and "=" both give an empty name and value, so only HasNameValueSeparator tells
    // them apart. Blanks around the parts are kept.
    const Case cases[] = {
        {"a=b=c", "a", "b=c", true}, {"=v", "", "v", true}, {"noequals", "", "", false},
        {"k=", "k", "", true},       {"=", "", "", true},   {" a = b ", " a ", " b ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(NameOfLine(c.line), c.name);
        EXPECT_EQ(ValueOfLine(c.line), c.value);
        EXPECT_EQ(HasNameValueSeparator(c.line), c.hasSeparator);
    }
}

TEST(Format, FillsPlaceholdersInOrder) {
    EXPECT_EQ(Format("Delete Sections %s[%d]", {"Paths", 1}), "Delete Sections Paths[1]");
    // A placeholder without an argument stays in the text as written.
    EXPECT_EQ(Format("100%% %s %s", {"a"}), "100% a %s");
    EXPECT_EQ(Format("%s", {std::string("a\0b", 3)}), std::string("a\0b", 3));
}

TEST(TextRules, FoldedHashAgreesWithSameTextForEveryByte) {
    // Every byte value, at every position of an eight-byte word and in the tail.
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const char folded = UpCaseChar(byte);
        // Lengths on both sides of 8 and 16 put the byte into full words and into tails: with
        // length 9, position 8 is the tail.
        for (std::size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 16u, 17u}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string a(length, 'x');
                std::string b(length, 'X');
                a[at] = byte;
                b[at] = folded;
                ASSERT_EQ(FoldedHash(a, kSeed), FoldedHash(b, kSeed))
                    << c << " " << length << " " << at;
            }
        }
    }
    // Every byte of a text counts, in the tail too.
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string a(length, 'x');
            std::string b = a;
            b[at] = 'y';
            EXPECT_NE(FoldedHash(a, kSeed), FoldedHash(b, kSeed)) << length << " " << at;
        }
    }
    // A trailing NUL counts, so the hash can't rest on the bytes' values alone without the length.
    EXPECT_NE(FoldedHash("a", kSeed), FoldedHash(std::string("a\0", 2), kSeed));
    EXPECT_NE(FoldedHash("\xE9", kSeed), FoldedHash("\xC9", kSeed));
}

// The seed takes part: tables seeded differently place the same names differently.
TEST(TextRules, FoldedHashDependsOnTheSeed) {
    EXPECT_NE(FoldedHash("key1", 1), FoldedHash("key1", 2));
    EXPECT_EQ(FoldedHash("key1", 7), FoldedHash("KEY1", 7));
}

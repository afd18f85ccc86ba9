// The \xHH escape codec: writing in a style, reading one escape, decoding a whole text.

#include <gtest/gtest.h>

#include <string>

#include "base/TextEscape.h"

using namespace std::string_literals;

namespace {

// Backslash and quotation mark by themselves, TAB by letter, control bytes and 0x7F as \xHH.
constexpr TEscapeStyle kNamed{"\\\\\"\"\tt",
                              [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; }};
// Nothing by letter; the backslash, blanks and every byte above 0x7E as \xHH.
constexpr TEscapeStyle kHexOnly{
    "", [](unsigned char byte) { return byte <= 0x20 || byte >= 0x7F || byte == '\\'; }};

TEST(TextEscape, HexDigitValueReadsBothCasesAndNothingElse) {
    const std::string digits = "0123456789abcdefABCDEF";
    // Runs parallel to digits, so both must stay 22 long: index 10 is 'a' and index 16 is 'A', and
    // each is worth 10.
    const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (std::size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexDigitValue(digits[i]), values[i]) << digits[i];
    // The neighbours of each digit range, and bytes beyond ASCII.
    for (const char c : "/:@G`gxX \xC3\xFF"s)
        EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
}

// Style points at one of the two constants above, which live as long as the program, so the copies
// of a case that gtest keeps stay valid.
struct TWriteCase {
    const TEscapeStyle* Style;
    std::string Text;
    std::string Escaped;
};

class EscapeWriteTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(EscapeWriteTest, AppendsInTheStyle) {
    std::string out = "kept:";
    AppendEscapedText(out, GetParam().Text, *GetParam().Style);
    EXPECT_EQ(out, "kept:" + GetParam().Escaped);
}

// The s suffix keeps the NUL and the bytes after it; a plain literal would end there. kNamed has
// no letter for the line break, so it becomes \x0A beside \t for TAB. kHexOnly has no letters, so
// TAB is \x09 there.
INSTANTIATE_TEST_SUITE_P(
    Styles, EscapeWriteTest,
    testing::Values(TWriteCase{&kNamed, "", ""}, TWriteCase{&kNamed, "a b=c", "a b=c"},
                    TWriteCase{&kNamed, R"(C:\"x")", R"(C:\\\"x\")"},
                    TWriteCase{&kNamed, "\t\n\0\x1F\x7F"s, R"(\t\x0A\x00\x1F\x7F)"},
                    TWriteCase{&kNamed, "\x80\xC3\xA9\xFF", "\x80\xC3\xA9\xFF"},
                    TWriteCase{&kHexOnly, "a b", R"(a\x20b)"},
                    TWriteCase{&kHexOnly, R"(C:\d)", R"(C:\x5Cd)"},
                    TWriteCase{&kHexOnly, "\"\t\xAB\xFF~", R"("\x09\xAB\xFF~)"}));

struct TReadCase {
    std::string Text;
    std::size_t At;
    TEscapeRead Result;
    char Byte;          // on Ok
    std::size_t After;  // where at stands afterwards
};

class ReadEscapeTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ReadEscapeTest, ReadsOneEscapeOrLeavesThePlace) {
    const TReadCase& c = GetParam();
    std::size_t at = c.At;
    // A mark that no Ok case yields, so the checks show that a failed read leaves byte untouched,
    // as it does at.
    char byte = '?';
    EXPECT_EQ(ReadEscape(c.Text, at, kNamed, byte), c.Result);
    EXPECT_EQ(byte, c.Result == TEscapeRead::Ok ? c.Byte : '?');
    EXPECT_EQ(at, c.After);
}

// A good read moves past the escape alone: in ab\xfFz the place goes from 2 to 6 and z is left.
// Letters match exactly, so \T is Unknown although \t is named.
INSTANTIATE_TEST_SUITE_P(Escapes, ReadEscapeTest,
                         testing::Values(TReadCase{R"(\x41)", 0, TEscapeRead::Ok, 'A', 4},
                                         TReadCase{R"(ab\xfFz)", 2, TEscapeRead::Ok, '\xFF', 6},
                                         TReadCase{R"(\x00)", 0, TEscapeRead::Ok, '\0', 4},
                                         TReadCase{R"(\\)", 0, TEscapeRead::Ok, '\\', 2},
                                         TReadCase{R"(\"x)", 0, TEscapeRead::Ok, '"', 2},
                                         TReadCase{R"(\t)", 0, TEscapeRead::Ok, '\t', 2},
                                         TReadCase{R"(a\)", 1, TEscapeRead::Unfinished, 0, 1},
                                         TReadCase{R"(\x)", 0, TEscapeRead::BadHex, 0, 0},
                                         TReadCase{R"(\x4)", 0, TEscapeRead::BadHex, 0, 0},
                                         TReadCase{R"(\xG1)", 0, TEscapeRead::BadHex, 0, 0},
                                         TReadCase{R"(\x4g)", 0, TEscapeRead::BadHex, 0, 0},
                                         TReadCase{R"(\n)", 0, TEscapeRead::Unknown, 0, 0},
                                         TReadCase{R"(\T)", 0, TEscapeRead::Unknown, 0, 0}));

TEST(TextEscape, DecodeStopsAtTheFirstFaultyEscape) {
    std::string out;
    // 99 lies beyond the 11 characters of the text, so the 4 must come from the call: \t takes
    // indexes 1 and 2, b is at 3 and the faulty backslash at 4.
    std::size_t failedAt = 99;
    EXPECT_EQ(DecodeEscapes(R"(a\tb\qc\x41)", kNamed, TBadEscape::Stop, out, failedAt),
              TEscapeRead::Unknown);
    EXPECT_EQ(failedAt, 4U);
    EXPECT_EQ(out, "a\tb");
}

TEST(TextEscape, DecodeKeepsABackslashThatStartsNoEscape) {
    std::string out;
    std::size_t failedAt = 99;
    // Reading goes on right after a kept backslash. Following \x4 come two backslashes: the first
    // is kept because kHexOnly has no letter for a backslash, and the second opens \x41, which
    // gives A. Kept faults still end in Ok.
    EXPECT_EQ(DecodeEscapes(R"(\q\x4\\x41\)", kHexOnly, TBadEscape::Keep, out, failedAt),
              TEscapeRead::Ok);
    EXPECT_EQ(out, R"(\q\x4\A\)");
    EXPECT_EQ(failedAt, 99U);
}

TEST(TextEscape, EveryByteComesBackInEachStyle) {
    std::string all;
    // The counter is an int because an unsigned char never reaches 256, and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    for (const TEscapeStyle* style : {&kNamed, &kHexOnly}) {
        std::string escaped;
        AppendEscapedText(escaped, all, *style);
        for (const char c : escaped) {
            const auto byte = static_cast<unsigned char>(c);
            // The backslash is let through because it opens each escape, although kHexOnly also
            // marks it for hex.
            EXPECT_TRUE(c == '\\' || !style->Hex(byte)) << static_cast<int>(byte);
        }
        std::string decoded;
        std::size_t failedAt = 0;
        ASSERT_EQ(DecodeEscapes(escaped, *style, TBadEscape::Stop, decoded, failedAt),
                  TEscapeRead::Ok);
        EXPECT_EQ(decoded, all);
    }
}

}  // namespace

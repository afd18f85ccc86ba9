// The batch script's escapes and its up-front check of every line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/BatchScript.h"
#include "cli/CommandTable.h"

using namespace std::string_literals;

namespace {

struct TUnescapeCase {
    std::string Word;
    std::string Decoded;
};

// Takes one word as it stands between two tabs of a script; splitting into words is left to the
// Parse tests further down.
class UnescapeWordTest : public testing::TestWithParam<TUnescapeCase> {};

TEST_P(UnescapeWordTest, DecodesEveryEscape) {
    std::string out;
    std::string error;
    ASSERT_TRUE(UnescapeWord(GetParam().Word, out, error)) << error;
    EXPECT_EQ(out, GetParam().Decoded);
}

// Decoding is a single pass whose result isn't read again. In \\t the first two characters give a
// backslash and the t stays a letter; \x5Cn likewise gives a backslash and an n, not a line break.
INSTANTIATE_TEST_SUITE_P(
    Escapes, UnescapeWordTest,
    testing::Values(TUnescapeCase{"plain text", "plain text"}, TUnescapeCase{"", ""},
                    TUnescapeCase{R"(a\\b)", R"(a\b)"}, TUnescapeCase{R"(\t)", "\t"},
                    TUnescapeCase{R"(x\ny)", "x\ny"}, TUnescapeCase{R"(\r\n)", "\r\n"},
                    TUnescapeCase{R"(\x41\x62)", "Ab"}, TUnescapeCase{R"(\xfF\xFf)", "\xFF\xFF"},
                    TUnescapeCase{R"(\x00)", "\0"s}, TUnescapeCase{R"(\x7F)", "\x7F"},
                    TUnescapeCase{R"(\\t)", R"(\t)"}, TUnescapeCase{R"(\x5Cn)", R"(\n)"},
                    TUnescapeCase{"caf\xC3\xA9", "caf\xC3\xA9"},
                    TUnescapeCase{"a=b;c #d", "a=b;c #d"}));

class UnescapeWordErrorTest : public testing::TestWithParam<std::string> {};

TEST_P(UnescapeWordErrorTest, RejectsUnknownOrIncompleteEscapes) {
    std::string out;
    std::string error;
    EXPECT_FALSE(UnescapeWord(GetParam(), out, error));
    // Only the presence of a message is checked here; its wording, with line and word number, is
    // pinned by BatchParseErrorTest.
    EXPECT_FALSE(error.empty());
}

// A NUL can be written only as \x00, because \0 is no escape here. \x takes exactly two
// hexadecimal digits, so one digit, or a digit followed by G, is refused.
INSTANTIATE_TEST_SUITE_P(Escapes, UnescapeWordErrorTest,
                         testing::Values(R"(\)", R"(ab\)", R"(\q)", R"(\T)", R"(\0)", R"(\x)",
                                         R"(\x4)", R"(\xG1)", R"(\x4G)", R"(\u0041)", R"(\")"));

struct TEscapeCase {
    std::string Text;
    std::string Escaped;
};

class EscapeTextTest : public testing::TestWithParam<TEscapeCase> {};

TEST_P(EscapeTextTest, EscapesControlBytesOnly) {
    EXPECT_EQ(EscapeText(GetParam().Text), GetParam().Escaped);
}

// Space and ~ are the two ends of the range left alone, 0x20 to 0x7E, apart from the backslash,
// which is doubled so that decoding can't take it for an escape. Bytes from 0x80 up pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Escapes, EscapeTextTest,
    testing::Values(TEscapeCase{"plain = text ; #", "plain = text ; #"}, TEscapeCase{"", ""},
                    TEscapeCase{R"(C:\dir)", R"(C:\\dir)"}, TEscapeCase{"a\tb", R"(a\tb)"},
                    TEscapeCase{"a\nb\r", R"(a\nb\r)"}, TEscapeCase{"\0"s, R"(\x00)"},
                    TEscapeCase{"\x01\x1B\x1F", R"(\x01\x1B\x1F)"}, TEscapeCase{"\x7F", R"(\x7F)"},
                    TEscapeCase{" ~", " ~"}, TEscapeCase{"\x80\xC3\xA9\xFF", "\x80\xC3\xA9\xFF"}));

TEST(EscapeRoundTrip, EveryByteComesBackFromItsEscapedForm) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string escaped = EscapeText(all);
    // A raw TAB or line break in the escaped text would split it into two words or two lines when
    // it is used in a script.
    EXPECT_EQ(escaped.find('\t'), std::string::npos);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    std::string decoded;
    std::string error;
    ASSERT_TRUE(UnescapeWord(escaped, decoded, error)) << error;
    EXPECT_EQ(decoded, all);
}

struct TParseErrorCase {
    std::string Script;
    std::string Message;
};

// Each script fails on exactly one line, and Message is the full text expected, so a change of
// wording must be made here too.
class BatchParseErrorTest : public testing::TestWithParam<TParseErrorCase> {};

TEST_P(BatchParseErrorTest, NamesTheFaultyLine) {
    TBatchScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(GetParam().Script, error));
    EXPECT_EQ(error, GetParam().Message);
    // Good lines before the faulty one leave nothing behind either, as with the script that starts
    // with sections and fails at GET.
    EXPECT_TRUE(script.Commands().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BatchParseErrorTest,
    testing::Values(
        TParseErrorCase{"frob\n", "line 1: unknown command 'frob'"},
        TParseErrorCase{"sections\nGET\tS\tK\tD\n", "line 2: unknown command 'GET'"},
        TParseErrorCase{" sections\n", "line 1: unknown command ' sections'"},
        // Commands of the command line only.
        TParseErrorCase{"normalize\n", "line 1: unknown command 'normalize'"},
        TParseErrorCase{"batch\n", "line 1: unknown command 'batch'"},
        TParseErrorCase{"sections\n\n\nset\tS\tK\n",
                        "line 4: 'set' takes 3 words after it (S K V), found 2"},
        TParseErrorCase{"get\tS\tK\tD\textra\n",
                        "line 1: 'get' takes 3 words after it (S K D), found 4"},
        TParseErrorCase{"sections\tS", "line 1: 'sections' takes no words after it, found 1"},
        TParseErrorCase{"save\t", "line 1: 'save' takes no words after it, found 1"},
        TParseErrorCase{"erase\n", "line 1: 'erase' takes 1 word after it (S), found 0"},
        TParseErrorCase{"del\tS\n", "line 1: 'del' takes 2 words after it (S K), found 1"},
        TParseErrorCase{"cat\r\n\r\nkeys\r\n", "line 3: 'keys' takes 1 word after it (S), found 0"},
        TParseErrorCase{"set\tS\tK\tC:\\dir\n", "line 1: word 4: unknown escape '\\d'"},
        TParseErrorCase{
            "set\tS\\\tK\tV\n",
            R"x(line 1: word 2: a lone backslash ends the word (write \\ for a backslash))x"},
        TParseErrorCase{"lines\t\\x4\n", "line 1: word 2: \\x needs two hexadecimal digits"},
        TParseErrorCase{"setnumber\tS\tK\tabc\n",
                        "line 1: 'setnumber' needs a 32-bit integer as its last word, found "
                        "'abc'"},
        TParseErrorCase{"number\tS\tK\t2147483648\n",
                        "line 1: 'number' needs a 32-bit integer as its last word, found "
                        "'2147483648'"},
        TParseErrorCase{"setflag\tS\tK\t2\n",
                        "line 1: 'setflag' needs 0 or 1 as its last word, found '2'"},
        TParseErrorCase{"flag\tS\tK\ttrue\n",
                        "line 1: 'flag' needs 0 or 1 as its last word, found 'true'"},
        TParseErrorCase{"fl\\x01ag\n", "line 1: unknown command 'fl\\\\x01ag'"},
        TParseErrorCase{"\x1B[2J\n", "line 1: unknown command '\\x1B[2J'"}));

TEST(BatchParse, DecodesWordsAndSkipsEmptyLines) {
    TBatchScript script;
    std::string error;
    // Words are split at tabs before they are decoded, so A\tB stays one word and only then gains
    // its TAB. Two tabs in a row enclose an empty word, which is kept as an argument. A line with
    // nothing but a CR counts as empty, and the last line needs no line break.
    ASSERT_TRUE(
        script.Parse("\n\r\nset\tA\\tB\t\tv\\\\1\r\n\nsetnumber\tS\tN\t-16\r\n"
                     "flag\tS\tF\t1\nsave",
                     error))
        << error;
    const std::vector<TBatchCommand>& commands = script.Commands();
    ASSERT_EQ(commands.size(), 4U);
    EXPECT_EQ(commands[0].Command->Name, "set");
    EXPECT_EQ(commands[0].Line, 3);
    EXPECT_EQ(commands[0].Args, (std::vector<std::string>{"A\tB", "", "v\\1"}));
    EXPECT_EQ(commands[1].Command->Name, "setnumber");
    EXPECT_EQ(commands[1].Line, 5);
    EXPECT_EQ(commands[1].Number, -16);
    EXPECT_EQ(commands[2].Command->Name, "flag");
    EXPECT_EQ(commands[2].Number, 1);
    EXPECT_EQ(commands[3].Command->Name, "save");
    EXPECT_EQ(commands[3].Line, 7);
}

TEST(BatchParse, NumbersFollowTheEngineRule) {
    TBatchScript script;
    std::string error;
    // Hexadecimal may start with 0x or $, and its 32 bits are taken as a signed number: 0x1F is 31
    // and $FFFFFFFF is -1, whereas the decimal 2147483648 is refused above.
    ASSERT_TRUE(script.Parse(
        "setnumber\tS\tA\t-5\nsetnumber\tS\tB\t0x1F\nnumber\tS\tC\t$FFFFFFFF\n", error))
        << error;
    ASSERT_EQ(script.Commands().size(), 3U);
    EXPECT_EQ(script.Commands()[0].Number, -5);
    EXPECT_EQ(script.Commands()[1].Number, 31);
    EXPECT_EQ(script.Commands()[2].Number, -1);
}

TEST(BatchParse, AFailedParseKeepsThePreviousCommands) {
    TBatchScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("sections\n", error));
    // The first line of this script is good, so finding sections afterwards, and not cat, shows
    // that the commands are replaced only once the whole script has passed.
    EXPECT_FALSE(script.Parse("cat\nfrob\n", error));
    ASSERT_EQ(script.Commands().size(), 1U);
    EXPECT_EQ(script.Commands()[0].Command->Name, "sections");
}

}  // namespace

// Which words store as themselves: the verdict of CheckStoredWord agrees with what saving a
// document and reading the bytes back actually gives.

#include <gtest/gtest.h>

#include <string>

#include "ini/MemIniFile.h"
#include "ini/WordRules.h"

namespace {

struct TWordCase {
    TWordRole Role;
    std::string Word;
    TWordRefusal Refusal;
};

void PrintTo(const TWordCase& c, std::ostream* os) {
    *os << WordRoleName(c.Role) << " '" << c.Word << "'";
}

// Whether the entry written with word in role comes back whole from the saved bytes: one
// section of that name holding one line, found by that key with that value. Beside a key the
// value ends in "]", the worst case for a key that starts with "[".
bool ReadsBackAsWritten(TWordRole role, const std::string& word) {
    const std::string section = role == TWordRole::Section ? word : "S";
    const std::string key = role == TWordRole::Key ? word : "k";
    const std::string value = role == TWordRole::Value ? word : "v]";
    TMemIniFile written("");
    written.WriteString(section, key, value);
    TMemIniFile read("");
    read.LoadFromText(written.SaveToText());
    TStringList sections;
    read.GetSectionNames(sections);
    TStringList keys;
    read.GetSectionKeys(section, keys);
    return sections.Count() == 1 && sections[0] == section && keys.Count() == 1 && keys[0] == key &&
           read.GetString(section, key, "\x01missing") == value;
}

class WordRulesTest : public testing::TestWithParam<TWordCase> {};

TEST_P(WordRulesTest, VerdictMatchesTheReadBack) {
    const TWordCase& c = GetParam();
    EXPECT_EQ(CheckStoredWord(c.Role, c.Word), c.Refusal);
    EXPECT_FALSE(RefusalReason(c.Refusal).empty() && c.Refusal != TWordRefusal::None);
    // The empty section name reads back as itself ("[]"); it is refused for scripts' sake.
    if (c.Refusal != TWordRefusal::EmptySection) {
        EXPECT_EQ(ReadsBackAsWritten(c.Role, c.Word), c.Refusal == TWordRefusal::None);
    }
}

using R = TWordRole;
using F = TWordRefusal;

INSTANTIATE_TEST_SUITE_P(
    Words, WordRulesTest,
    testing::Values(
        // Refused, one row per reason and role.
        TWordCase{R::Key, ";k", F::KeyComment}, TWordCase{R::Key, " ;k", F::KeyComment},
        TWordCase{R::Key, "[x", F::KeyBracket}, TWordCase{R::Key, "k=z", F::EqualsInKey},
        TWordCase{R::Key, "=", F::EqualsInKey}, TWordCase{R::Key, "a\rb", F::LineBreak},
        TWordCase{R::Key, "a\nb", F::LineBreak}, TWordCase{R::Key, " k", F::EdgeBlanks},
        TWordCase{R::Key, "k\t", F::EdgeBlanks}, TWordCase{R::Key, " ", F::EdgeBlanks},
        TWordCase{R::Value, "v\r\n[evil]\r\nroot=1", F::LineBreak},
        TWordCase{R::Value, "v\n", F::LineBreak}, TWordCase{R::Value, " v", F::EdgeBlanks},
        TWordCase{R::Value, "v\x01", F::EdgeBlanks}, TWordCase{R::Section, "a\nb", F::LineBreak},
        TWordCase{R::Section, " S", F::EdgeBlanks}, TWordCase{R::Section, "S ", F::EdgeBlanks},
        TWordCase{R::Section, " ", F::EdgeBlanks}, TWordCase{R::Section, "", F::EmptySection},
        // Accepted edge words.
        TWordCase{R::Value, "", F::None}, TWordCase{R::Value, "a=b", F::None},
        TWordCase{R::Value, "=", F::None}, TWordCase{R::Value, "y]", F::None},
        TWordCase{R::Value, ";not a comment", F::None}, TWordCase{R::Key, "", F::None},
        TWordCase{R::Key, "inner  blanks", F::None}, TWordCase{R::Key, "k;", F::None},
        TWordCase{R::Key, "#k", F::None}, TWordCase{R::Key, "k]", F::None},
        TWordCase{R::Section, "a]b", F::None}, TWordCase{R::Section, "[x", F::None},
        TWordCase{R::Section, "x]", F::None}, TWordCase{R::Section, ";S", F::None},
        TWordCase{R::Section, "a = b", F::None}, TWordCase{R::Value, "\xC3\xA9\xFC", F::None}));

}  // namespace

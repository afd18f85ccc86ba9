// Replacing through the core: each case runs Replace All on a small document (layout kept) and
// checks the bytes saved, the counts, or the refusal that leaves the document untouched; then the
// journal's undo must give back the exact bytes read, and its redo the replaced ones. Further
// tests: one entry of the search walk, the dry run's description, and patterns that do not
// compile.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "ini/DocumentJournal.h"
#include "ini/MemIniFile.h"
#include "search/Replace.h"
#include "search/SearchFlags.h"
#include "search/TextPattern.h"

namespace {

// Result picks the branch the test takes. With nullptr the plan must be refused and Refusal is
// compared, while the two counts are not looked at; otherwise both counts are checked and Refusal
// is not read.
struct TReplaceCase {
    const char* Name;
    const char* Text;
    const char* Find;
    const char* Replacement;
    const char* Options;  // "S", "K", "V": places (all three when none); "c" case, "w" word, "r"
                          // regex
    const char* Result;   // the saved bytes; nullptr: refused
    // Occurrences counts matches, Entries the places they sit in: a line counts once however many
    // matches its key and value hold, and a section's name counts as a place of its own. So
    // "port=port" with both key and value searched gives 2 and 1, while two renamed sections give
    // 2 and 2.
    int Occurrences = 0;
    int Entries = 0;
    const char* Refusal = "";  // a part of the refusal
};

// The search is case-sensitive, which lets the upper-case places and the lower-case modes share
// one string.
bool Has(const char* options, char c) {
    return std::string(options).find(c) != std::string::npos;
}

TSearchFlags Flags(const TReplaceCase& c) {
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = c.Find;
    flags.ReplaceText = c.Replacement;
    // One place letter is enough to overwrite all three places, so "Vr" turns sections and keys
    // off. With none of them the defaults of InitSearchFlags stay, which search everywhere; the
    // rows with empty options count on that.
    if (Has(c.Options, 'S') || Has(c.Options, 'K') || Has(c.Options, 'V')) {
        flags.InSection = Has(c.Options, 'S');
        flags.InKey = Has(c.Options, 'K');
        flags.InValue = Has(c.Options, 'V');
    }
    flags.CaseSensitive = Has(c.Options, 'c');
    flags.WholeWord = Has(c.Options, 'w');
    flags.Regex = Has(c.Options, 'r');
    return flags;
}

// Name becomes part of the test's name, so a new row needs one that is unique and has no spaces or
// punctuation. Find and Replacement of the regex rows are mostly raw strings, to keep one
// backslash per backslash.
const TReplaceCase kCases[] = {
    {"Value", "[a]\nk=/usr/lib/x\nj=/usr/lib\n", "/usr/lib", "/opt/lib", "V",
     "[a]\nk=/opt/lib/x\nj=/opt/lib\n", 2, 2},
    {"ValueTwiceInOneEntry", "[a]\nk=ab ab\n", "ab", "x", "V", "[a]\nk=x x\n", 2, 1},
    {"KeyKeepsItsPlace", "[a]\nfirst=1\nold=2\nlast=3\n", "old", "new", "K",
     "[a]\nfirst=1\nnew=2\nlast=3\n", 1, 1},
    {"KeyAndValueOneEntry", "[a]\nport=port\n", "port", "p", "KV", "[a]\np=p\n", 2, 1},
    {"SectionRenamedInPlace", "; c\n[one]\nk=1\n\n[two]\nk=2\n", "one", "uno", "S",
     "; c\n[uno]\nk=1\n\n[two]\nk=2\n", 1, 1},
    {"PlacesRespected", "[port]\nport=port\n", "port", "x", "S", "[x]\nport=port\n", 1, 1},
    {"CaseIgnored", "[a]\nk=Port PORT port\n", "port", "p", "V", "[a]\nk=p p p\n", 3, 1},
    {"CaseRespected", "[a]\nk=Port PORT port\n", "port", "p", "Vc", "[a]\nk=Port PORT p\n", 1, 1},
    {"WholeWord", "[a]\nk=port ports my-port my_port\n", "port", "P", "Vw",
     "[a]\nk=P ports my-P my_port\n", 2, 1},
    {"WholeWordSkipsAfterRejected", "[a]\nk=ba a\n", "a", "X", "Vw", "[a]\nk=ba X\n", 1, 1},
    {"LayoutKept", "[a]\nk  =  old ; not a comment\n; comment\nj=1\n", "old", "new", "V",
     "[a]\nk  =  new ; not a comment\n; comment\nj=1\n", 1, 1},
    {"RegexCaptures", "[a]\nk=2024-05-01\n", R"((\d+)-(\d+)-(\d+))", R"(\3.\2.\1)", "Vr",
     "[a]\nk=01.05.2024\n", 1, 1},
    {"RegexBackslash", "[a]\nk=a/b\n", "/", R"(\\)", "Vr", "[a]\nk=a\\b\n", 1, 1},
    {"RegexIgnoresCase", "[a]\nk=Abc abc\n", "a(b)", R"(<\1>)", "Vr", "[a]\nk=<b>c <b>c\n", 2, 1},
    {"RegexWholeWord", "[a]\nk=cat category cat\n", "ca.", "dog", "Vrw",
     "[a]\nk=dog category dog\n", 2, 1},
    {"RegexDotIsOneCharacter", "[a]\nk=caf\xC3\xA9!\n", "f.!", "F", "Vr", "[a]\nk=caF\n", 1, 1},
    {"RegexOnSingleByteText", "[a]\nk=caf\xE9!\n", "f.!", "F", "Vr", "[a]\nk=caF\n", 1, 1},
    {"RegexKeepsSingleByteText", "[a]\nk=\xE9t\xE9\n", "t", "T", "Vr", "[a]\nk=\xE9T\xE9\n", 1, 1},
    {"RegexSection", "[s1]\n[s2]\n", R"(s(\d))", R"(sec\1)", "Sr", "[sec1]\n[sec2]\n", 2, 2},
    {"NoMatch", "[a]\nk=v\n", "zzz", "y", "", "[a]\nk=v\n", 0, 0},
    {"LineWithoutEqualsStays", "[a]\nold\nk=old\n", "old", "new", "KV", "[a]\nold\nk=new\n", 1, 1},
    {"KeyCollides", "[a]\nold=1\nnew=2\n", "old", "new", "K", nullptr, 0, 0,
     "key 'old' in section [a]: 'new' is a key of that section already"},
    {"KeyCollidesInOtherCase", "[a]\nold=1\nNEW=2\n", "old", "new", "K", nullptr, 0, 0,
     "key 'old' in section [a]"},
    {"TwoKeysBecomeOne", "[a]\nk1=1\nk2=2\n", R"(k\d)", "k", "Kr", nullptr, 0, 0,
     "key 'k2' in section [a]"},
    {"RepeatedKeyMayStayRepeated", "[a]\nk=1\nk=2\n", "k", "j", "K", "[a]\nj=1\nj=2\n", 2, 2},
    {"KeyCaseOnly", "[a]\nport=1\n", "port", "PORT", "K", "[a]\nPORT=1\n", 1, 1},
    {"SectionCollides", "[one]\n[two]\n", "one", "TWO", "S", nullptr, 0, 0,
     "section [one]: the document has a section [TWO] already"},
    {"RefusedKeyComment", "[a]\nx=1\n", "x", ";x", "K", nullptr, 0, 0,
     "key 'x' in section [a]: ';x' cannot be stored"},
    {"RefusedEqualsInKey", "[a]\nx=1\n", "x", "a=b", "K", nullptr, 0, 0, "key 'x'"},
    {"RefusedBracketKey", "[a]\nx=1\n", "x", "[x", "K", nullptr, 0, 0, "key 'x'"},
    {"RefusedLineBreak", "[a]\nk=x\n", "x", "a\nb", "V", nullptr, 0, 0,
     "value 'k' in section [a]: 'a\\nb' cannot be stored"},
    {"RefusedEmptySection", "[abc]\nk=1\n", "abc", "", "S", nullptr, 0, 0, "section [abc]"},
    {"RefusalNamesTheFirst", "[a]\nk1=x\nk2=x\n[b]\n", "x", "\n", "V", nullptr, 0, 0,
     "value 'k1' in section [a]"},
    {"RefusedAfterAGoodChange", "[a]\nk=x\nxj=2\n", "x", "=", "KV", nullptr, 0, 0,
     "key 'xj' in section [a]: '=j' cannot be stored"},
    // A key "1 k" becomes " k", refused; a section "a1" becomes "a", met by another: whichever
    // stands first in the document is named.
    {"SectionCollisionBeforeARefusedKey", "[a1]\n[b]\n1 k=v\n[a]\n", "1", "", "", nullptr, 0, 0,
     "section [a1]: the document has a section [a] already"},
    {"RefusedKeyBeforeASectionCollision", "[s]\n1 k=v\n[a1]\n[a]\n", "1", "", "", nullptr, 0, 0,
     "key '1 k' in section [s]: ' k' cannot be stored"},
    {"RepeatedSectionUsesTheLast", "[s]\nk=old\n[s]\nk=old\n", "old", "new", "V",
     "[s]\nk=old\n[s]\nk=new\n", 1, 1},
};

class ReplaceCaseTest : public testing::TestWithParam<TReplaceCase> {};

// The plan is worked out first, without touching the document, and then applied while a journal
// listens. Refused rows end after showing that nothing changed; the others go on through one undo
// and one redo, comparing whole saved texts, so order, spacing and comments count as well as
// values.
TEST_P(ReplaceCaseTest, ReplacesOrRefusesAndUndoesExactly) {
    const TReplaceCase& c = GetParam();
    TMemIniFile doc("");
    doc.LoadFromText(c.Text);
    // Without this the save would write its own layout, with CRLF line ends and a blank line after
    // each section, as OneEntryOfTheWalkOnly expects, and the Result texts with their plain "\n"
    // would not match.
    doc.SetKeepLayout(true);
    const std::string before = doc.SaveToText();
    TSearchFlags flags = Flags(c);
    std::string error;
    // Asked after the load, as the answer depends on the text just read. In the two "f.!" rows the
    // accented letter is the bytes C3 A9 in one and the single byte E9 in the other, and the dot
    // has to take it as one character in both.
    const TTextCharset charset =
        doc.TextsAreUtf8() ? TTextCharset::Utf8 : TTextCharset::Windows1252;
    flags.Pattern = TTextPattern::Create(flags, charset, error);
    // Create returns null on failure and puts the reason in error. The test has to stop here,
    // since the pattern is dereferenced below.
    ASSERT_TRUE(flags.Pattern) << error;

    TDocumentJournal journal;
    // Attached after the load, so that the journal holds the replacement and not the reading of
    // the document.
    doc.SetJournal(&journal);
    const TReplacePlan plan = PlanReplaceAll(doc, flags, *flags.Pattern);
    // Called for refused plans too: applying one must do nothing, which the refusal branch then
    // checks.
    ApplyReplace(doc, plan);
    // Undo and Redo below run with no journal attached. It also leaves doc without a pointer to
    // journal, which is declared later and therefore destroyed first.
    doc.SetJournal(nullptr);
    if (c.Result == nullptr) {
        EXPECT_NE(plan.Refusal.find(c.Refusal), std::string::npos) << plan.Refusal;
        // A refusal covers the whole document, not just the offending entry. In
        // RefusedAfterAGoodChange the value "x" of k could become "=", but the key "xj" would
        // become "=j", so k must keep its "x" as well.
        EXPECT_EQ(doc.SaveToText(), before);
        EXPECT_TRUE(journal.Empty());
        return;
    }
    EXPECT_EQ(plan.Refusal, "");
    EXPECT_EQ(doc.SaveToText(), c.Result);
    EXPECT_EQ(plan.Occurrences, c.Occurrences);
    EXPECT_EQ(plan.Entries, c.Entries);
    // One Undo has to take back the whole Replace All, even where several entries changed, as in
    // the Value row. NoMatch comes through here too, so undoing and redoing when nothing was
    // replaced must leave the bytes as they are.
    journal.Undo(doc);
    EXPECT_EQ(doc.SaveToText(), before);
    journal.Redo(doc);
    EXPECT_EQ(doc.SaveToText(), c.Result);
}

// The generator names each test after its row instead of its index, so adding a row in the middle
// does not rename the others.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TReplaceCase>& param) {
                             return std::string(param.param.Name);
                         });

TEST(ReplaceTest, OneEntryOfTheWalkOnly) {
    TMemIniFile doc("");
    doc.LoadFromText("[a]\nk=x\nj=x\n[x]\n");
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "x";
    flags.ReplaceText = "y";
    std::string error;
    const auto pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    // The last two arguments are the section's index and the entry's index in it, both from 0.
    // Here that is j in [a]; k holds an "x" too and must keep it.
    ApplyReplace(doc, PlanReplaceAt(doc, flags, *pattern, 0, 1));
    EXPECT_EQ(doc.SaveToText(), "[a]\r\nk=x\r\nj=y\r\n\r\n[x]\r\n\r\n");
    // Entry -1 stands for the section's name, so this renames [x], the section at index 1.
    ApplyReplace(doc, PlanReplaceAt(doc, flags, *pattern, 1, -1));
    EXPECT_EQ(doc.SaveToText(), "[a]\r\nk=x\r\nj=y\r\n\r\n[y]\r\n\r\n");
    // A place the document no longer has replaces nothing.
    EXPECT_TRUE(PlanReplaceAt(doc, flags, *pattern, 5, 0).Changes.empty());
    // Both indexes are checked: above, section 5 of a document with two; here, entry 9 of a
    // section with two entries.
    EXPECT_TRUE(PlanReplaceAt(doc, flags, *pattern, 0, 9).Changes.empty());
}

// All in the walk: from a match on to the end, once each line, the lines of a repeated name
// being those of its last section.
TEST(ReplaceTest, FromAMatchOnToTheEnd) {
    TMemIniFile doc("");
    // The sections are 0 [s], 1 [t], 2 [s] and 3 [x]. The k and j lines belong to the second [s],
    // but the walk shows them under the first one as well.
    doc.LoadFromText("[s]\nk=x\n[t]\na=x\nb=x\n[s]\nk=x\nj=x\n[x]\n");
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "x";
    flags.ReplaceText = "y";
    std::string error;
    const auto pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    // From entry 1 of the first [s], which shows the lines of the last one.
    const TReplacePlan plan = PlanReplaceFrom(doc, flags, *pattern, 0, 1);
    // The four are j in [s], a and b in [t], and the name [x]. Entry 0, k, lies before the start
    // and stays; the second [s] shows the same lines again, and they are neither counted twice nor
    // picked up there.
    EXPECT_EQ(plan.Occurrences, 4);
    ApplyReplace(doc, plan);
    EXPECT_EQ(doc.SaveToText(),
              "[s]\r\nk=x\r\n\r\n[t]\r\na=y\r\nb=y\r\n\r\n[s]\r\nk=x\r\n"
              "j=y\r\n\r\n[y]\r\n\r\n");
    // From a section's name: the name too.
    const TReplacePlan rest = PlanReplaceFrom(doc, flags, *pattern, 0, -1);
    // What is left is k=x in the last [s], skipped before because the start was entry 1. The k=x
    // of the first [s] is still in the text but is not counted, as the walk does not show that
    // line.
    EXPECT_EQ(rest.Occurrences, 1);
}

TEST(ReplaceTest, DescribesEachChange) {
    TMemIniFile doc("");
    doc.LoadFromText("[ab]\nak=av\n");
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "a";
    flags.ReplaceText = "b";
    std::string error;
    const auto pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    const TReplacePlan plan = PlanReplaceAll(doc, flags, *pattern);
    std::vector<std::string> lines;
    // DescribeChanges hands over one line per changed text, in document order and with the key
    // before its value. The document is not changed yet, so the value's line still names the key
    // "ak", although the same plan renames it.
    DescribeChanges(doc, plan, [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"[ab]: ab -> bb", "[ab] ak: ak -> bk",
                                               "[ab] ak: av -> bv"}));
    // Three lines but two entries: the key and the value of ak count together, the section's name
    // by itself.
    EXPECT_EQ(plan.Entries, 2);
    EXPECT_EQ(plan.Occurrences, 3);
}

struct TBadPattern {
    const char* Find;
    const char* Replacement;
    const char* Message;
};

class BadPatternTest : public testing::TestWithParam<TBadPattern> {};

// Create has to fail before any text is searched, both for a bad expression and for a replacement
// that uses a group the expression lacks. The message is compared in full. Positions in it count
// from 1: in "a(b" the parenthesis is at 2, and in "a{1,99999999999}" the number too large begins
// at 5.
TEST_P(BadPatternTest, NamesTheError) {
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = GetParam().Find;
    flags.ReplaceText = GetParam().Replacement;
    flags.Regex = true;
    std::string error;
    EXPECT_EQ(TTextPattern::Create(flags, TTextCharset::Utf8, error), nullptr);
    EXPECT_EQ(error, GetParam().Message);
}

// With no name generator the rows are numbered from 0 in this order, so inserting one renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BadPatternTest,
    testing::Values(
        TBadPattern{"a(b", "",
                    "Invalid regular expression 'a(b': unmatched parenthesis at position 2"},
        TBadPattern{"ab)", "",
                    "Invalid regular expression 'ab)': unmatched parenthesis at position 3"},
        TBadPattern{"x[ab", "",
                    "Invalid regular expression 'x[ab': '[' without its ']' at position 2"},
        TBadPattern{"a|*", "",
                    "Invalid regular expression 'a|*': '*', '+' or '?' with nothing to repeat at "
                    "position 3"},
        TBadPattern{"a\\", "",
                    "Invalid regular expression 'a\\': a trailing backslash at position 2"},
        TBadPattern{"[b-a]", "", "Invalid regular expression '[b-a]': invalid character range"},
        // Numbers the library would overflow reading.
        TBadPattern{"(a)\\99999999999", "",
                    "Invalid regular expression '(a)\\99999999999': a number too large at "
                    "position 5"},
        TBadPattern{"a{1,99999999999}", "",
                    "Invalid regular expression 'a{1,99999999999}': a number too large at "
                    "position 5"},
        TBadPattern{"a{2,1}", "", "Invalid regular expression 'a{2,1}': invalid count in '{}'"},
        TBadPattern{"(a)", "\\2",
                    "The replacement uses \\2, but the regular expression has 1 group"},
        TBadPattern{"a", "\\1",
                    "The replacement uses \\1, but the regular expression has no group"}));

// The library's matcher recurses once per character: a longer text is refused, never tried.
TEST(ReplaceTest, ARegularExpressionRefusesATextTooLongForIt) {
    const std::string longValue(TTextPattern::kLongestRegexText + 1, 'x');
    TMemIniFile doc("");
    // The value of k has exactly the permitted length and "long" one byte more. That the refusal
    // names "long", though k stands first, shows that the limit itself is still accepted.
    doc.LoadFromText("[a]\nk=" + std::string(TTextPattern::kLongestRegexText, 'x') +
                     "\nlong=" + longValue + "\n");
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "x+";
    flags.ReplaceText = "y";
    flags.Regex = true;
    std::string error;
    flags.Pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    const TReplacePlan plan = PlanReplaceAll(doc, flags, *flags.Pattern);
    // The numbers are written out here, so a change of kLongestRegexText needs a change of this
    // text too.
    EXPECT_EQ(plan.Refusal,
              "Cannot replace in value 'long' in section [a]: a text of 4001 bytes "
              "is too long for a regular expression (at most 4000)");
    EXPECT_TRUE(MatchText(flags, std::string(TTextPattern::kLongestRegexText, 'x')));
    // The search walk meets the same bound, but reports it by throwing: returning false would look
    // like a text without a match.
    EXPECT_THROW(MatchText(flags, longValue), Exception);
    // Plain text has no such bound.
    flags.Regex = false;
    // As plain text "x+" would look for a literal plus sign, which neither value contains, and the
    // check below would pass without replacing anything.
    flags.FindText = "x";
    // Built anew because the pattern held so far was compiled as a regular expression.
    flags.Pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    EXPECT_EQ(PlanReplaceAll(doc, flags, *flags.Pattern).Refusal, "");
}

TEST(ReplaceTest, RegexMatchesInTheSearchWalk) {
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "^p.rt$";
    flags.Regex = true;
    std::string error;
    EXPECT_FALSE(MatchText(flags, "port"));  // not compiled: nothing matches
    flags.Pattern = TTextPattern::Create(flags, TTextCharset::Utf8, error);
    // InitSearchFlags leaves case sensitivity off, and that holds for regular expressions as well.
    EXPECT_TRUE(MatchText(flags, "PORT"));
    EXPECT_FALSE(MatchText(flags, "ports"));
}

}  // namespace

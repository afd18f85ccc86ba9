// DiffDocuments: the records it gives for pairs of documents.
#include <gtest/gtest.h>

#include <ostream>

#include "ini/DocumentDiff.h"
#include "ini/MemIniFile.h"

namespace {

// The path is empty, so the document starts without sections and the text is all it holds.
TMemIniFile Parse(const std::string& text) {
    TMemIniFile ini("");
    ini.LoadFromText(text);
    return ini;
}

// A record as one short text: "~S.k:a>b", "+S.k=v", "-S.k=v", "+[S]", "-[S]".
std::string Brief(const TDocumentDifference& d) {
    // The switch has no default: the "?" after it is what a kind outside these five would give. An
    // added key shows the new value and a removed one the old value, since those are the sides
    // that have the line.
    switch (d.Kind) {
        case TDifferenceKind::ValueChanged:
            return "~" + d.Section + "." + d.Key + ":" + d.OldValue + ">" + d.NewValue;
        case TDifferenceKind::KeyAdded:
            return "+" + d.Section + "." + d.Key + "=" + d.NewValue;
        case TDifferenceKind::KeyRemoved:
            return "-" + d.Section + "." + d.Key + "=" + d.OldValue;
        case TDifferenceKind::SectionAdded:
            return "+[" + d.Section + "]";
        case TDifferenceKind::SectionRemoved:
            return "-[" + d.Section + "]";
    }
    return "?";
}

// Records must list the differences in the exact order DiffDocuments gives them, because the test
// compares whole vectors.
struct TDiffCase {
    std::string Name;
    std::string First;
    std::string Second;
    std::vector<std::string> Records;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDiffCase. The suite has no name generator, so its tests are numbered and this printed name is
// what tells a failing case apart.
void PrintTo(const TDiffCase& c, std::ostream* os) {
    *os << c.Name;
}

class DocumentDiffTest : public testing::TestWithParam<TDiffCase> {};

TEST_P(DocumentDiffTest, GivesTheDifferencesInDocumentOrder) {
    const TMemIniFile first = Parse(GetParam().First);
    const TMemIniFile second = Parse(GetParam().Second);
    std::vector<std::string> records;
    for (const TDocumentDifference& d : DiffDocuments(first, second))
        records.push_back(Brief(d));
    EXPECT_EQ(records, GetParam().Records);
}

// Records about the first document's lines come before the additions from the second: in
// ChangedAddedRemoved the change of b and the removal of c precede the added d. Repeated keys are
// paired by their occurrence: k=1, k=2, K=3 against k=1, k=3 leaves the first pair equal, turns 2
// into 3 and removes the third line under its own spelling, K.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentDiffTest,
    testing::Values(
        TDiffCase{"Equal", "[A]\nk=1\n[B]\nx=2\n", "[A]\nk=1\n[B]\nx=2\n", {}},
        TDiffCase{"LayoutCommentsAndSectionOrderDoNotCount",
                  "; c\n[A]\nk = 1\n\n[B]\nx=2\ny=3\n",
                  "[B]\r\n;other\r\ny=3\r\nx=2\r\n[A]\r\n  k=1\r\n",
                  {}},
        TDiffCase{"NamesIgnoreAsciiCase", "[Main]\nKey=v\n", "[MAIN]\nkEY=v\n", {}},
        TDiffCase{"CaseOfValuesCounts", "[S]\nk=v\n", "[S]\nk=V\n", {"~S.k:v>V"}},
        TDiffCase{"ChangedAddedRemoved",
                  "[S]\na=1\nb=2\nc=3\n",
                  "[S]\nd=4\nb=20\na=1\n",
                  {"~S.b:2>20", "-S.c=3", "+S.d=4"}},
        TDiffCase{"SectionsOnlyInOneListTheirKeys",
                  "[Old]\nk=1\n[Both]\n[Gone]\n",
                  "[New]\nn=1\nm=\n[Both]\n",
                  {"-[Old]", "-Old.k=1", "-[Gone]", "+[New]", "+New.n=1", "+New.m="}},
        TDiffCase{"RepeatedKeyLineByLine",
                  "[S]\nk=1\nk=2\nK=3\n",
                  "[S]\nk=1\nk=3\n",
                  {"~S.k:2>3", "-S.K=3"}},
        TDiffCase{"RepeatedKeyOrderCounts",
                  "[S]\nk=1\nk=2\n",
                  "[S]\nk=2\nk=1\n",
                  {"~S.k:1>2", "~S.k:2>1"}},
        TDiffCase{"MoreLinesInSecond", "[S]\nk=1\n", "[S]\nk=1\nk=1\n", {"+S.k=1"}},
        TDiffCase{"RepeatedSectionIsTheLastOne", "[S]\nk=old\n[s]\nk=new\n", "[S]\nk=new\n", {}},
        TDiffCase{"LineWithoutEqualsIsItsOwnKey",
                  "[S]\nplain\n=x\n",
                  "[S]\n=y\n",
                  {"-S.plain=", "~S.:x>y"}},
        TDiffCase{"EmptyAgainstEntries", "", "[S]\nk=v\n", {"+[S]", "+S.k=v"}}));

}  // namespace

// Every difference applied leaves no difference; only the chosen ones change anything, and with
// the layout kept the rest of the text stays as it was.
TEST(ApplyDifferences, AllOfThemMakeTheDocumentsEqual) {
    // Together the two texts need every kind of record: k changes, only goes, new comes, section
    // Gone goes and section B comes.
    const std::string first = "; head\n[A]\nk=1\nonly=here\n[Gone]\nx=1\n";
    const std::string second = "[A]\nk=2\nnew=v\n[B]\nb=1\nb2=2\n";
    TMemIniFile document("");
    document.SetKeepLayout(true);
    document.LoadFromText(first);
    const TMemIniFile other = Parse(second);
    const std::vector<TDocumentDifference> differences = DiffDocuments(document, other);
    // ApplyDifferences takes the chosen records as positions in the differences list, so 0 to size
    // - 1 chooses them all.
    std::vector<int> all(differences.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    ApplyDifferences(document, other, differences, all);
    EXPECT_TRUE(DiffDocuments(document, other).empty());
    // The 13 bytes are 7 for the comment line, 4 for the header line and 2 for "k=". The
    // comparison stops before the value, which was meant to change.
    EXPECT_EQ(document.SaveToText().substr(0, 13), "; head\n[A]\nk=");
}

TEST(ApplyDifferences, OnlyTheChosenOnesChange) {
    TMemIniFile document("");
    document.SetKeepLayout(true);
    document.LoadFromText("[A]\nk = 1\nj=1\n");
    const TMemIniFile other = Parse("[A]\nk=2\nj=2\n");
    const std::vector<TDocumentDifference> differences = DiffDocuments(document, other);
    // Position 1 is used below, so the test stops here if the list is not the expected pair, k and
    // then j.
    ASSERT_EQ(differences.size(), 2u);
    // Position 1 is the change of j. The line of k keeps both its value and the spaces around its
    // equals sign.
    ApplyDifferences(document, other, differences, {1});
    EXPECT_EQ(document.SaveToText(), "[A]\nk = 1\nj=2\n");
}

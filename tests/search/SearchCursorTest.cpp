// The search cursor without a window: a new search and then Find Next, step by step, over small
// documents. Each step gives the section at the cursor, the grid row of the entry (0 for a
// section's name), the found text and the trace message, or "not found".

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ini/MemIniFile.h"
#include "search/SearchCursor.h"

namespace {

// "server" is a section's name here and also a key in the other section, "alpha" is a value in
// both, and "host" occurs once. The walks below depend on these positions.
constexpr const char* kServerClient = "[Server]\nhost=alpha\nport=80\n[Client]\nserver=alpha\n";

struct TStep {
    int Section;
    int Row;
    std::string Found;
    std::string Trace;
    // Compares the four fields, so a step with the right place but another trace message fails.
    bool operator==(const TStep&) const = default;
};

// Walk records this for a miss without asking the cursor for its place, so these steps say nothing
// about where the cursor stands afterwards.
const TStep kNotFound{-1, -1, "", ""};

// Lets a failed comparison print readable steps. It has to stay in the namespace of TStep, where
// GoogleTest's printer finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const TStep& step) {
    return out << step.Section << "/" << step.Row << " [" << step.Found << "] " << step.Trace;
}

struct TCase {
    const char* Name;
    const char* Text;
    const char* Find;
    const char* Places;  // "S", "K", "V" in any combination
    // Its length also sets how many searches Walk runs; a further step here means one more Find
    // Next.
    std::vector<TStep> Steps;
};

TSearchFlags Flags(const TCase& c) {
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = c.Find;
    const std::string places = c.Places;
    // Unlike an untouched TSearchFlags, a place whose letter is missing is switched off, so an
    // empty Places would search nowhere.
    flags.InSection = places.find('S') != std::string::npos;
    flags.InKey = places.find('K') != std::string::npos;
    flags.InValue = places.find('V') != std::string::npos;
    return flags;
}

// The first step is a new search, every further one a Find Next.
std::vector<TStep> Walk(const TCase& c) {
    TMemIniFile document("");
    document.LoadFromText(c.Text);
    TStringList sections;
    document.GetSectionNames(sections);
    const TSearchFlags flags = Flags(c);
    TSearchCursor cursor;
    std::vector<TStep> steps;
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
        if (i == 0) {
            cursor.Start();
        } else {
            // Advance moves on from the last match, or back to the top after a miss. It gets the
            // flags because they decide what can still follow: with names only, a match on the
            // last section's name is followed by the first section at once.
            cursor.Advance(flags, sections.Count());
        }
        const std::optional<std::string> trace = cursor.SearchNext(flags, document, 1, sections);
        // A trace message must come back exactly when something was found.
        EXPECT_EQ(trace.has_value(), cursor.Found());
        if (!cursor.Found()) {
            steps.push_back(kNotFound);
        } else {
            // Row is asked for only when an entry matched; a match in a section's name is recorded
            // as row 0.
            steps.push_back({cursor.Section(), cursor.FoundEntry() ? cursor.Row() : 0,
                             cursor.FoundText(), trace.value_or("")});
        }
    }
    return steps;
}

// Whether a walk wraps silently or reports a miss depends on what follows the match. "alpha" in
// [Client] is on the last entry of the last section, so Find Next goes straight to the top. After
// "host" there are entries left to test; they yield nothing, so one step is "not found" and the
// next starts at the top. The empty [T] in the last case is there for the same reason: without it
// the second step would find "ab=" again instead of showing that the value is passed over.
TEST(SearchCursor, WalksMatchesInDocumentOrder) {
    const TCase cases[] = {
        {"name, then a key in a later section, then the wrap to the top",
         kServerClient,
         "server",
         "SKV",
         {{0, 0, "Server", "Server:"},
          {1, 1, "server=", "Client:server="},
          {0, 0, "Server", "Server:"}}},
        {"values in two sections, wrapping after the last entry of the last section",
         kServerClient,
         "alpha",
         "SKV",
         {{0, 1, "alpha", "Server:alpha"},
          {1, 1, "alpha", "Client:alpha"},
          {0, 1, "alpha", "Server:alpha"}}},
        {"after the only match: not found once, then the match again",
         kServerClient,
         "host",
         "SKV",
         {{0, 1, "host=", "Server:host="}, kNotFound, {0, 1, "host=", "Server:host="}}},
        {"values only: the entry between the matches is tested and not reported",
         kServerClient,
         "alpha",
         "V",
         {{0, 1, "alpha", "Server:alpha"}, {1, 1, "alpha", "Client:alpha"}}},
        {"section names only",
         kServerClient,
         "e",
         "S",
         {{0, 0, "Server", "Server:"}, {1, 0, "Client", "Client:"}, {0, 0, "Server", "Server:"}}},
        {"keys only: a later section is searched from its first entry",
         "[A]\nfoo=1\nbar=2\n[B]\nfoo=3\n",
         "foo",
         "K",
         {{0, 1, "foo=", "A:foo="}, {1, 1, "foo=", "B:foo="}}},
        {"after a section's name its entries, then the next names",
         "[a]\nx=1\n[b]\ny=2\n[ab]\nz=3\n",
         "a",
         "SKV",
         {{0, 0, "a", "a:"}, {2, 0, "ab", "ab:"}}},
        {"keys off: after a section's name the values of that section come first",
         "[val]\nk=val\n[x]\ny=val\n",
         "val",
         "SV",
         {{0, 0, "val", "val:"}, {0, 1, "val", "val:val"}, {1, 1, "val", "x:val"}}},
        {"a repeated key: every line of it is tested with the value of its first line",
         "[S]\nk=1\nk=2\n",
         "2",
         "V",
         {kNotFound, kNotFound}},
        {"two sections of one name are both searched with the lines of the last",
         "[D]\nk=first\n[D]\nk=last\n",
         "last",
         "V",
         {{0, 1, "last", "D:last"}, {1, 1, "last", "D:last"}}},
        {"a key that matches hides its value",
         "[S]\nab=ab\n[T]\n",
         "ab",
         "KV",
         {{0, 1, "ab=", "S:ab="}, kNotFound}},
    };
    for (const TCase& c : cases) {
        // Names the case in failures, including those raised inside Walk.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Walk(c), c.Steps);
    }
}

// The cursor's section no longer exists (a document with fewer sections was opened since the
// match): nothing is found, the last match's text stays, and the next Find Next starts at the top.
TEST(SearchCursor, SectionGoneFindsNothingThenStartsAtTheTop) {
    TMemIniFile document("");
    // The line j=w keeps the second match off the last entry of the last section. From there Find
    // Next would go to the top, and the missing section would never be tried.
    document.LoadFromText("[A]\nk=v\n[B]\nk=v\nj=w\n");
    TStringList sections;
    document.GetSectionNames(sections);
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "v";
    TSearchCursor cursor;
    cursor.Start();
    ASSERT_TRUE(cursor.SearchNext(flags, document, 1, sections).has_value());
    cursor.Advance(flags, sections.Count());
    ASSERT_TRUE(cursor.SearchNext(flags, document, 1, sections).has_value());
    ASSERT_EQ(cursor.Section(), 1);

    document.LoadFromText("[A]\nk=v\n");
    // Cursor positions are indexes into this list, so it is read again with the new document. It
    // now has one name, while the cursor still stands in section 1.
    document.GetSectionNames(sections);
    cursor.Advance(flags, sections.Count());
    // The version goes from 1 to 2 with the new content, so that lines read from the old document
    // are not taken for current ones.
    EXPECT_FALSE(cursor.SearchNext(flags, document, 2, sections).has_value());
    EXPECT_FALSE(cursor.Found());
    EXPECT_EQ(cursor.FoundText(), "v");
    cursor.Advance(flags, sections.Count());
    // The miss above has reset the walk, so this finds k=v in [A], the one match left.
    ASSERT_TRUE(cursor.SearchNext(flags, document, 2, sections).has_value());
    EXPECT_EQ(cursor.Section(), 0);
    EXPECT_EQ(cursor.Row(), 1);
}

// The lines a walk read are offered for the same section and document version only.
TEST(SearchCursor, LinesReadBelongToTheSectionAndVersionWalked) {
    TMemIniFile document("");
    document.LoadFromText(kServerClient);
    TStringList sections;
    document.GetSectionNames(sections);
    TSearchFlags flags = InitSearchFlags();
    flags.FindText = "80";
    TSearchCursor cursor;
    cursor.Start();
    // The match is port=80, the second entry of [Server], so the walk stops before it reaches
    // [Client].
    ASSERT_TRUE(cursor.SearchNext(flags, document, 7, sections).has_value());
    const TStringList* lines = cursor.LinesRead("Server", 7);
    ASSERT_NE(lines, nullptr);
    // Both entries of [Server], host and port.
    EXPECT_EQ(lines->Count(), 2);
    // The right section under another version gives null, and so does, below, a section the walk
    // has not read under the right version.
    EXPECT_EQ(cursor.LinesRead("Server", 8), nullptr);
    EXPECT_EQ(cursor.LinesRead("Client", 7), nullptr);
}

}  // namespace

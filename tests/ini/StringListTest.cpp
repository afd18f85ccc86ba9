/*
 * Checks lists of text lines that may read as a name, an equals sign and a value, and the text
 * type that either borrows its bytes or owns them. Plain and hashed lists are given the same
 * lines, since they differ in which of several equal names they find. Lookups by name are repeated
 * after each kind of change, because a hashed list's index has to follow the lines as they move.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "ini/StringList.h"
#include "support/ListEntries.h"

namespace {

// Fills either kind of list from the same lines, so that their answers can be compared.
template <typename List>
List Make(std::initializer_list<const char*> lines) {
    List list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

}  // namespace

TEST(StringList, PlainListsFindTheFirstMatchHashedListsTheLast) {
    const auto plain = Make<TStringList>({"Key=1", "x", "key=2", "KEY"});
    const auto hashed = Make<THashedStringList>({"Key=1", "x", "key=2", "KEY"});
    EXPECT_EQ(plain.IndexOfKey("KEY"), 0);
    EXPECT_EQ(hashed.IndexOfKey("KEY"), 2);
    EXPECT_EQ(plain.ValueOf("key"), "1");
    EXPECT_EQ(hashed.ValueOf("key"), "2");
    EXPECT_EQ(plain.IndexOfText("key"), 3);  // only "KEY" equals "key" as a whole entry
    EXPECT_EQ(plain.IndexOfText("X"), 1);
    EXPECT_EQ(plain.IndexOfText("Key"), 3);
}

// NameOf gives an empty text for a line without an equals sign, yet a search for the empty name
// passes over that line; only "=v" really has an empty name.
TEST(StringList, LinesWithoutEqualsAreFoundByNoName) {
    auto list = Make<TStringList>({"noequals", "a=1"});
    EXPECT_EQ(list.IndexOfKey(""), -1);
    EXPECT_EQ(list.ValueOf(""), "");
    EXPECT_EQ(list.NameOf(0), "");
    list.Add("=v");
    EXPECT_EQ(list.IndexOfKey(""), 2);
    EXPECT_EQ(list.ValueOf(""), "v");
    // The name ends before the equals sign: the line "a=1" is found as "a", not by its whole text.
    EXPECT_EQ(list.IndexOfKey("a=1"), -1);
}

// The steps build on one another, so the expected positions hold only in this order.
TEST(StringList, IndexesFollowEveryKindOfChange) {
    THashedStringList list;
    for (int i = 0; i < 1000; ++i)
        list.Add("k" + std::to_string(i) + "=" + std::to_string(i));
    EXPECT_EQ(list.IndexOfKey("K500"), 500);  // builds the index
    list.Add("k500=again");                   // appended: last match moves
    EXPECT_EQ(list.IndexOfKey("k500"), 1000);
    list.Put(1000, "K500=changed");  // same name: index kept
    EXPECT_EQ(list.ValueOf("k500"), "changed");
    list.Put(1000, "other=1");  // new name: the earlier line is found again
    EXPECT_EQ(list.IndexOfKey("k500"), 500);
    EXPECT_EQ(list.IndexOfKey("OTHER"), 1000);
    list.Delete(0);
    EXPECT_EQ(list.IndexOfKey("k500"), 499);
    list.Insert(0, "k999=front");
    // The new line at 0 pushes the older k999 from 998 to 999, and the last match wins.
    EXPECT_EQ(list.IndexOfKey("k999"), 999);
    list.Move(0, 1000);
    // The list has 1001 lines, so 1000 is its last place. The moved line is now behind the older
    // k999, and k1 is first again.
    EXPECT_EQ(list.IndexOfKey("k999"), 1000);
    EXPECT_EQ(list.IndexOfText("K1=1"), 0);
    list.Clear();
    EXPECT_EQ(list.IndexOfKey("k1"), -1);
    EXPECT_EQ(list.Count(), 0);
}

// Taking "a" out leaves b, c, d, and place 2 in that shorter list is before "d".
TEST(StringList, MoveCountsTheTargetAfterRemoval) {
    auto list = Make<TStringList>({"a", "b", "c", "d"});
    list.Move(0, 2);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"b", "c", "a", "d"}));
    list.Move(3, 0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(StringList, IndexOutOfBoundsIsAnError) {
    auto list = Make<TStringList>({"a"});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The calls share one list and must all fail without changing it: the insertion after the loop
    // counts on its single line.
    const Case cases[] = {
        {"read", [&] { (void)list[1]; }, "List index out of bounds (1)"},
        {"negative", [&] { (void)list[-1]; }, "List index out of bounds (-1)"},
        {"delete", [&] { list.Delete(5); }, "List index out of bounds (5)"},
        {"insert", [&] { list.Insert(3, "x"); }, "List index out of bounds (3)"},
        {"put", [&] { list.Put(1, "x"); }, "List index out of bounds (1)"},
        {"name", [&] { (void)list.NameOf(2); }, "List index out of bounds (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    list.Insert(1, "end");  // inserting at Count() appends
    EXPECT_EQ(list.Strings(1), "end");
}

TEST(StringList, CopiesAreIndependentAndPlain) {
    auto hashed = Make<THashedStringList>({"a=1", "A=2"});
    TStringList copy(hashed);
    EXPECT_EQ(copy.ValueOf("a"), "1");  // a copy answers first-match
    copy.Put(0, "a=changed");
    EXPECT_EQ(hashed.Strings(0), "a=1");
    TStringList assigned;
    assigned.Add("old");
    // Replaces the content, so "old" is gone afterwards.
    assigned.Assign(hashed);
    EXPECT_EQ(Entries(assigned), (std::vector<std::string>{"a=1", "A=2"}));
    EXPECT_EQ(assigned.Text(), "a=1\r\nA=2\r\n");
}

TEST(StringList, NulAndHighBytesAreOrdinaryText) {
    TStringList list;
    // The length is given because a text built from the pointer alone would end at the NUL after
    // "k".
    const std::string withNul("k\0=\xff", 4);
    list.Add(withNul);
    EXPECT_EQ(list.Strings(0), withNul);
    EXPECT_EQ(list.IndexOfKey(std::string("k\0", 2)), 0);
    EXPECT_EQ(list.ValueOf(std::string("K\0", 2)), "\xff");
}

// A text is kept in one word up to 65,535 borrowed bytes and in a block of its own beyond that
// or when owned; every form must give back exactly its bytes, at the same place when borrowed.
TEST(ListText, BorrowedAndOwnedTextsKeepTheirBytes) {
    // Must outlive the borrowed texts, which point into it.
    const std::string buffer(70000, 'x');
    // 0xFFFF and 0x10000 lie on either side of the change of form; the last size reaches exactly
    // to the buffer's end, as data starts one byte in.
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{0xFFFF}, std::size_t{0x10000}, buffer.size() - 1}) {
        SCOPED_TRACE(size);
        const char* const data = buffer.data() + 1;
        TListText borrowed = TListText::Borrow(data, size);
        EXPECT_EQ(borrowed.View().data(), data);
        EXPECT_EQ(borrowed.View().size(), size);
        EXPECT_FALSE(borrowed.Owned());
        const TListText clone = borrowed.Clone();
        EXPECT_EQ(clone.View().data(), data);
        EXPECT_EQ(clone.View().size(), size);

        const std::string_view bytes(data, size);
        TListText owned = TListText::Own(bytes);
        EXPECT_TRUE(owned.Owned());
        EXPECT_EQ(owned.View(), bytes);
        EXPECT_NE(owned.View().data(), data);
        const TListText ownedClone = owned.Clone();
        EXPECT_TRUE(ownedClone.Owned());
        EXPECT_EQ(ownedClone.View(), bytes);
        // The copy of an owned text has bytes of its own, whereas the copy of a borrowed one
        // points to the same place.
        EXPECT_NE(ownedClone.View().data(), owned.View().data());

        TListText moved(std::move(owned));
        EXPECT_EQ(moved.View(), bytes);
        EXPECT_TRUE(owned.View().empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        // Assigns over a text that owns its bytes: the target must take on the borrowed place and
        // no longer count as owner.
        moved = std::move(borrowed);
        EXPECT_EQ(moved.View().data(), data);
        EXPECT_FALSE(moved.Owned());
    }
    EXPECT_TRUE(TListText::Borrow(buffer.data(), 0).View().empty());
    // An empty text has nothing to own, even when made by Own. The joined text below is never
    // empty, since the equals sign is there even without a value.
    EXPECT_FALSE(TListText::Own("").Owned());
    const TListText joined = TListText::OwnJoined("k", "");
    EXPECT_EQ(joined.View(), "k=");
    EXPECT_TRUE(joined.Owned());
}

// Key files and mimeapps.list lists edited line by line: what is not changed stays byte for
// byte, new lines go where a reader of the file expects them.

#include <gtest/gtest.h>

#include <string>

#include "desktop/KeyFile.h"
#include "desktop/MimeApps.h"

namespace {

TEST(KeyFile, NewKeyGoesBeforeTheBlankLinesThatEndItsGroup) {
    TKeyFile file("[A]\nx=1\n\n\n[B]\ny=2");
    bool newGroup = true;
    file.Set("A", "z", "3", newGroup);
    EXPECT_FALSE(newGroup);
    file.Set("C", "w", "4", newGroup);
    EXPECT_TRUE(newGroup);
    // No line end was added to the last line read; new lines follow with their own.
    EXPECT_EQ(file.Text(), "[A]\nx=1\nz=3\n\n\n[B]\ny=2\n[C]\nw=4");
}

TEST(KeyFile, KeysAreFoundInTheirOwnGroupOnly) {
    const TKeyFile file("k=top\n[A]\n# k=comment\n k = a \r\n[B]\nk=b\n");
    EXPECT_EQ(file.Value(file.Key("A", "k")), "a");
    EXPECT_EQ(file.Value(file.Key("B", "k")), "b");
    EXPECT_EQ(file.Key("C", "k"), -1);
}

TEST(KeyFile, AGroupGoesOnlyWhenAskedAndLeftEmpty) {
    TKeyFile file("[A]\nx=1\ny=2\n[B]\n");
    EXPECT_FALSE(file.Remove("A", "x", true));  // y is left
    EXPECT_TRUE(file.Remove("A", "y", true));
    EXPECT_EQ(file.Text(), "[B]\n");
}

TEST(MimeAppsList, ProgramPutFirstOnceAndTakenOutAgain) {
    TKeyFile file("[Default Applications]\ntext/plain = a.desktop; me.desktop ;b.desktop;\n");
    const TListPut put = PutFirstInList(file, kDefaultApplications, "text/plain", "me.desktop");
    EXPECT_TRUE(put.Changed);
    EXPECT_TRUE(put.HadLine);
    EXPECT_EQ(put.LineBefore, "text/plain = a.desktop; me.desktop ;b.desktop;");
    EXPECT_EQ(put.Written, "me.desktop;a.desktop;b.desktop;");
    EXPECT_FALSE(PutFirstInList(file, kDefaultApplications, "text/plain", "me.desktop").Changed);

    EXPECT_TRUE(
        TakeOutOfList(file, kDefaultApplications, "text/plain", "me.desktop", true).Changed);
    EXPECT_EQ(file.Text(), "[Default Applications]\ntext/plain=a.desktop;b.desktop;\n");
    EXPECT_FALSE(
        TakeOutOfList(file, kDefaultApplications, "text/plain", "me.desktop", true).Changed);
}

TEST(MimeAppsList, TheLastProgramTakesItsLineAndOurGroupAlong) {
    TKeyFile file("[Added Associations]\ntext/plain=me.desktop;\n");
    const TListTakeOut taken =
        TakeOutOfList(file, kAddedAssociations, "text/plain", "me.desktop", true);
    EXPECT_TRUE(taken.Changed);
    EXPECT_TRUE(taken.GroupRemoved);
    EXPECT_EQ(file.Text(), "");
}

}  // namespace

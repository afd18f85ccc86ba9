// TRegistry over its store file: the five operations, case-insensitive names, texts that must
// round-trip, malformed paths, and store files that cannot be parsed or written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "base/Errors.h"
#include "platform/Registry.h"
#include "support/Environment.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

using namespace std::string_literals;

namespace {

const std::string kHeader = "DazIrever registry store 1\n";

TEST(RegistryTest, WritesKeysParentsFirstWithTheirValues) {
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    TRegistry registry(store);
    // Creating "Top\Mid" creates "Top" too, which later gets a key line of its own although it
    // holds no value.
    ASSERT_TRUE(registry.OpenRegKey("Top\\Mid", true));
    registry.WriteRegString("", "default");
    registry.WriteRegString("Name", "first");
    // A path starts at the root, not at the key now open: with Top\Mid open, this creates
    // Top\Mid\Leaf and makes it the open key. The parents keep the spelling they were created
    // with.
    ASSERT_TRUE(registry.OpenRegKey("TOP\\mid\\Leaf", true));  // names fold ASCII case
    registry.WriteRegString("name", "x");
    // Opening with false only finds a key. It moves the open key back from Leaf to Top\Mid, so the
    // next write lands there.
    ASSERT_TRUE(registry.OpenRegKey("top\\MID", false));
    registry.WriteRegString("NAME", "second");  // replaces, keeping the first spelling
    registry.CloseRegKey();
    // The order is that of the tree, not of the calls: "second" was written last but stands above
    // Leaf, because a key's values come before its child keys.
    EXPECT_EQ(ReadBytes(store), kHeader +
                                    "key \"Top\"\n"
                                    "key \"Top\" \"Mid\"\n"
                                    "value \"\" \"default\"\n"
                                    "value \"Name\" \"second\"\n"
                                    "key \"Top\" \"Mid\" \"Leaf\"\n"
                                    "value \"name\" \"x\"\n");
    EXPECT_TRUE(registry.RegKeyExists("\\top\\mid\\leaf"));  // a leading "\" is the root
}

// Each text serves as a value's name and its data and, where a path allows it, as a key name, so
// the quoting is checked in all three places.
TEST(RegistryTest, OddTextsRoundTripExactly) {
    // Each text with its quoted form in the store file.
    const std::pair<std::string, std::string> texts[] = {
        {" a ", R"(" a ")"},
        {"=]", R"("=]")"},
        {";\\\"", R"(";\\\"")"},
        {"\xE9\x80", R"("\xE9\x80")"},
        {"a\r\nb", R"("a\x0D\x0Ab")"},
        {"\x01\x7F", R"("\x01\x7F")"},
        {"\0z"s, R"("\x00z")"},
        {"[s]", R"("[s]")"},
        {"#h", R"("#h")"},
        {"", R"("")"},
    };
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    TRegistry registry(store);
    // Values and child keys are gathered apart because the store lists them apart: the line of
    // "Odd", its ten values, then the eight child keys. Two of the ten texts cannot be key names.
    std::string values;
    std::string keys;
    for (const auto& [text, quoted] : texts) {
        // A key name cannot hold "\" (it separates key names) and cannot be empty.
        if (!text.empty() && text.find('\\') == std::string::npos) {
            ASSERT_TRUE(registry.OpenRegKey("Odd\\" + text, true)) << text;
            keys += "key \"Odd\" " + quoted + "\n";
        }
        // The open key may now be the child just created, so "Odd" has to be opened again before
        // its value is written.
        ASSERT_TRUE(registry.OpenRegKey("Odd", true));
        registry.WriteRegString(text, text);  // every write re-reads the whole store
        values += "value " + quoted + " " + quoted + "\n";
    }
    EXPECT_EQ(ReadBytes(store), kHeader + "key \"Odd\"\n" + values + keys);

    // A second object on the same path has seen none of the writes, so it can find the keys only
    // by parsing the file.
    TRegistry fresh(store);
    for (const auto& [text, quoted] : texts) {
        if (!text.empty() && text.find('\\') == std::string::npos) {
            EXPECT_TRUE(fresh.RegKeyExists("odd\\" + text)) << quoted;
        }
    }
    EXPECT_TRUE(fresh.RegKeyExists("ODD\\[S]"));
    // 0xC9 and 0xE9 differ by 0x20, as "A" and "a" do, yet they must not match: "Odd\\\xE9\x80"
    // exists and this name does not.
    EXPECT_FALSE(fresh.RegKeyExists("Odd\\\xC9\x80"));  // only ASCII letters fold
    EXPECT_FALSE(fresh.RegKeyExists("Odd\\a "));        // blanks are part of the name
}

TEST(RegistryTest, MalformedOrMissingPathsOpenNothingAndWriteNothing) {
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    TRegistry registry(store);
    // A store that does not exist counts as empty: the calls answer false and do not throw.
    EXPECT_FALSE(registry.OpenRegKey("A", false));
    EXPECT_FALSE(registry.RegKeyExists("A"));
    EXPECT_FALSE(registry.DeleteRegKey("A"));
    EXPECT_FALSE(std::filesystem::exists(store));  // reading never creates the store
    // Each path holds an empty key name: in the middle, at the end, or after the one leading "\"
    // that stands for the root. Even with true, such a path must create neither the key "A" nor
    // the store file.
    for (const char* path : {"A\\\\B", "A\\", "\\\\A", "A\\\\"}) {
        EXPECT_FALSE(registry.OpenRegKey(path, true)) << path;
        EXPECT_FALSE(registry.RegKeyExists(path)) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST(RegistryTest, WriteWithoutAnOpenKeyFails) {
    TTempDir dir;
    TRegistry registry(dir.File("registry.txt"));
    try {
        // The message carries the value's name, so the handler below can compare the whole text.
        registry.WriteRegString("Application", "x");
        FAIL() << "a value was written without an open key";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Application'");
    }
    ASSERT_TRUE(registry.OpenRegKey("A", true));
    registry.CloseRegKey();
    // CloseRegKey must forget the key: the write fails although "A" exists in the store. The
    // default value, with an empty name, is refused like a named one.
    EXPECT_THROW(registry.WriteRegString("", "x"), ERegistryException);
}

TEST(RegistryTest, DeleteRemovesTheWholeSubtreeOnly) {
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    TRegistry registry(store);
    // "AB" begins with the deleted name and "Z\A" ends with it, but neither lies below "A". Both
    // must survive, while "A\B\C" and "A\D" go with their parent.
    for (const char* path : {"A\\B\\C", "A\\D", "AB", "Z\\A"}) {
        ASSERT_TRUE(registry.OpenRegKey(path, true)) << path;
        registry.WriteRegString("v", path);
    }
    ASSERT_TRUE(registry.OpenRegKey("a\\b\\c", false));  // open while it is deleted
    EXPECT_TRUE(registry.DeleteRegKey("a"));
    // The open key went with its parent, so a write to it throws and must not bring the key back.
    EXPECT_THROW(registry.WriteRegString("v", "gone"), ERegistryException);
    EXPECT_FALSE(registry.RegKeyExists("A"));
    EXPECT_FALSE(registry.RegKeyExists("A\\B\\C"));
    EXPECT_TRUE(registry.RegKeyExists("AB"));
    EXPECT_TRUE(registry.RegKeyExists("Z\\A"));
    EXPECT_FALSE(registry.DeleteRegKey("A"));
    EXPECT_FALSE(registry.DeleteRegKey(""));  // the root stays
    // The data "Z\A" appears as "Z\\A" because a backslash is escaped inside quotes.
    EXPECT_EQ(ReadBytes(store), kHeader +
                                    "key \"AB\"\nvalue \"v\" \"AB\"\n"
                                    "key \"Z\"\nkey \"Z\" \"A\"\nvalue \"v\" \"Z\\\\A\"\n");
}

TEST(RegistryTest, StoreFolderIsCreatedOnTheFirstChange) {
    TTempDir dir;
    const std::string store = dir.File("sub/DazIrever/registry.txt");
    TRegistry registry(store);
    // Neither "sub" nor "DazIrever" exists yet. Creating a key is already a change: it makes both
    // folders and writes the store without any value being set.
    ASSERT_TRUE(registry.OpenRegKey("K", true));
    EXPECT_EQ(ReadBytes(store), kHeader + "key \"K\"\n");
}

// A store that someone else could have planted is neither read nor written: one in a folder
// that others may write to, or another user's link in the store's place.
TEST(RegistryTest, AStoreOthersCouldPlantIsNotUsed) {
    for (const bool foreignLink : {false, true}) {
        // Only root may give the link to another user, so that case is left out for other users.
        if (foreignLink && geteuid() != 0) continue;
        TTempDir dir;
        const std::string folder = dir.File("DazIrever");
        const std::string store = folder + "/registry.txt";
        std::filesystem::create_directory(folder);
        const std::string planted = kHeader + "key \"K\"\n";
        if (foreignLink) {
            WriteBytes(dir.File("planted.txt"), planted);
            ASSERT_EQ(symlink(dir.File("planted.txt").c_str(), store.c_str()), 0);
            // lchown changes the owner of the link itself; chown would follow it and change
            // planted.txt.
            ASSERT_EQ(lchown(store.c_str(), 65534, 65534), 0);
        } else {
            WriteBytes(store, planted);
            std::filesystem::permissions(folder, std::filesystem::perms::all);
        }
        TRegistry registry(store);
        // The store is well formed and does hold "K", so the exception can come only from where it
        // lies or who owns the link.
        EXPECT_THROW(registry.RegKeyExists("K"), ERegistryException) << foreignLink;
        if (foreignLink) {
            EXPECT_THROW(registry.OpenRegKey("New", true), ERegistryException);
            EXPECT_EQ(ReadBytes(dir.File("planted.txt")), planted);
        } else {
            // With the file gone there is nothing to refuse to read, so the call answers false and
            // does not throw. The folder is still open to others, and no store may be created in
            // it.
            std::filesystem::remove(store);
            EXPECT_FALSE(registry.OpenRegKey("New", true));
            EXPECT_FALSE(std::filesystem::exists(store));
        }
    }
}

TEST(RegistryTest, HandWrittenStoreIsReadLeniently) {
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    // CR LF line ends, a comment, a blank line, lower-case hex, extra blanks, a repeated key
    // and the parent of a key left out.
    WriteBytes(store, kHeader.substr(0, kHeader.size() - 1) +
                          "\r\n# note\r\n\r\nkey  \"A\"   \"B\" \r\nvalue \"n\"  \"\\xe9\"\r\n"
                          "key \"a\" \"b\"\r\nvalue \"m\" \"2\"\r\n");
    TRegistry registry(store);
    // The file names "A" only as the parent of "B", and that is enough for it to exist.
    EXPECT_TRUE(registry.RegKeyExists("A"));
    ASSERT_TRUE(registry.OpenRegKey("A\\B", false));
    // The write saves the whole store in its standard form. The two spellings of the key become
    // one with both values, "A" gets its own line, the hex digits turn upper case, and the comment
    // and CR characters are gone.
    registry.WriteRegString("m", "3");
    EXPECT_EQ(ReadBytes(store), kHeader +
                                    "key \"A\"\nkey \"A\" \"B\"\n"
                                    "value \"n\" \"\\xE9\"\nvalue \"m\" \"3\"\n");
}

TEST(RegistryTest, DamagedStoreRaisesAndIsNeverReplaced) {
    struct TCase {
        std::string Text;
        int Line;
    };
    const TCase cases[] = {
        {"[HKEY_CURRENT_USER]\n", 1},
        {kHeader + "key \"A\"\nvalue \"\\q\" \"\"\n", 3},
        {kHeader + "key \"A\n", 2},
        {kHeader + "key \"A\"\nvalue \"n\"\n", 3},
        {kHeader + "value \"n\" \"v\" junk\n", 2},
        {kHeader + "key \"\"\n", 2},
        {kHeader + "key\n", 2},
        {kHeader + "key \"A\\\\B\"\n", 2},  // "\" separates key names
        {kHeader + "value \"\\x4\" \"\"\n", 2},
        {"\x7F"
         "ELF\x02\x01",
         1},
    };
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteBytes(store, c.Text);
        TRegistry registry(store);
        // Only the text up to the colon is compared; the reason that follows it is free to change.
        const std::string prefix =
            "The registry store " + store + " is damaged at line " + std::to_string(c.Line) + ": ";
        try {
            registry.OpenRegKey("A", true);
            FAIL() << "a damaged store was accepted";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message().substr(0, prefix.size()), prefix) << error.Message();
        }
        EXPECT_THROW(registry.RegKeyExists("A"), ERegistryException);
        EXPECT_THROW(registry.DeleteRegKey("A"), ERegistryException);
        // Three refused calls, one of them asking to create a key, must leave the damaged text
        // byte for byte.
        EXPECT_EQ(ReadBytes(store), c.Text);
    }
}

TEST(RegistryTest, StoreThatCannotBeWrittenOpensNothingNewAndFailsWrites) {
    TTempDir dir;
    const std::string store = dir.File("registry.txt");
    TRegistry registry(store);
    ASSERT_TRUE(registry.OpenRegKey("Existing", true));
    const std::string before = ReadBytes(store);
    {
        // The limit is the store's present size, so a store with one more key or value no longer
        // fits.
        TFileSizeLimit limit(before.size());
        EXPECT_FALSE(registry.OpenRegKey("New", true));  // creating it needs a write
        // The key is there already, so opening it with true needs no write and works under the
        // limit.
        ASSERT_TRUE(registry.OpenRegKey("Existing", true));
        try {
            registry.WriteRegString("Name", "a value that makes the store grow");
            FAIL() << "a write past the file-size limit succeeded";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "Failed to set data for 'Name'");
        }
    }
    EXPECT_EQ(ReadBytes(store), before);
}

TEST(RegistryTest, UnreadableStoreRaisesAndIsNeverReplaced) {
    TTempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const std::string store = dir.File("registry.txt");
    WriteBytes(store, kHeader);
    // The file can be written but not read, so a registry that took it for empty could overwrite
    // it.
    std::filesystem::permissions(store, std::filesystem::perms::owner_write |
                                            std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write);
    // Root reads files whatever their mode, so the check means something only in an unprivileged
    // process.
    const bool ran = RunUnprivileged([&] {
        TRegistry registry(store);
        try {
            registry.OpenRegKey("A", true);
            ADD_FAILURE() << "an unreadable store was replaced";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "The registry store " + store + " cannot be read");
        }
        EXPECT_THROW(registry.RegKeyExists("A"), ERegistryException);
    });
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
    std::filesystem::permissions(store, std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadBytes(store), kHeader);
}

TEST(RegistryTest, StorePathThatIsAFolderIsEmptyAndUnwritable) {
    TTempDir dir;
    TRegistry registry(dir.Path());
    // A folder in the store's place reads as an empty store, without an exception. Creating a key
    // then fails with false, and the folder must still be there.
    EXPECT_FALSE(registry.RegKeyExists("A"));
    EXPECT_FALSE(registry.OpenRegKey("A", true));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

}  // namespace

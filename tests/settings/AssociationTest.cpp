// TAssociation's registry walks: what registering and unregistering leave in the store, the
// shared Applications key, unusual extensions, and errors that reach the caller.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/TextRules.h"
#include "platform/Registry.h"
#include "settings/Association.h"
#include "support/Environment.h"
#include "support/RegistryStoreFile.h"
#include "support/TestFiles.h"

namespace {

const std::string kExe = "/opt/Daz Irever/dazirever";
const std::string kAppKey = R"(key "SOFTWARE" "Classes" "Applications" "dazirever")";
const std::string kCommandKey = kAppKey + R"( "shell" "open" "command")";
const std::string kCommandValue = R"(value "" "\"/opt/Daz Irever/dazirever\" \"%1\"")";

// The store line of the FileExts key of ext (ext without escapes).
std::string ExtKey(const std::string& ext) {
    return R"(key "SOFTWARE" "Microsoft" "Windows" "CurrentVersion" "Explorer" "FileExts" ".)" +
           ext + "\"";
}

using TValues = std::vector<std::string>;
const TValues kNamesProgram{R"(value "Application" "dazirever")"};
const TValues kEmptied{R"(value "Application" "")"};

class AssociationTest : public ::testing::Test {
protected:
    TTempDir FDir;
    std::string FStore = FDir.File("registry.txt");
    TAssociation FAssociation{kExe, FStore};
};

TEST_F(AssociationTest, RegisteringWritesTheQuotedCommandAndTheProgramName) {
    FAssociation.Associate("ini", true);
    const std::string once = ReadBytes(FStore);
    EXPECT_EQ(once,
              "DazIrever registry store 1\n"
              "key \"SOFTWARE\"\n"
              "key \"SOFTWARE\" \"Classes\"\n"
              "key \"SOFTWARE\" \"Classes\" \"Applications\"\n" +
                  kAppKey + "\n" + kAppKey + " \"shell\"\n" + kAppKey + " \"shell\" \"open\"\n" +
                  kCommandKey + "\n" + kCommandValue + "\n" +
                  // "Software" is the key "SOFTWARE" made above
                  "key \"SOFTWARE\" \"Microsoft\"\n"
                  "key \"SOFTWARE\" \"Microsoft\" \"Windows\"\n"
                  "key \"SOFTWARE\" \"Microsoft\" \"Windows\" \"CurrentVersion\"\n"
                  "key \"SOFTWARE\" \"Microsoft\" \"Windows\" \"CurrentVersion\" "
                  "\"Explorer\"\n"
                  "key \"SOFTWARE\" \"Microsoft\" \"Windows\" \"CurrentVersion\" "
                  "\"Explorer\" \"FileExts\"\n" +
                  ExtKey("ini") + "\nvalue \"Application\" \"dazirever\"\n");
    FAssociation.Associate("ini", true);
    EXPECT_EQ(ReadBytes(FStore), once);
}

TEST_F(AssociationTest, IniEnabledThenTxtDisabledLeavesNoApplicationsKey) {
    {
        // txt already names another program, with another value; "Software" is spelled as the
        // system spells it, and the association's "SOFTWARE" reaches the same key.
        TRegistry registry(FStore);
        ASSERT_TRUE(registry.OpenRegKey(
            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.txt", true));
        registry.WriteRegString("Application", "other");
        registry.WriteRegString("Keep", "me");
    }
    FAssociation.Associate("ini", true);
    FAssociation.Associate("txt", false);
    EXPECT_EQ(ValuesOf(FStore, ExtKey("ini")), kNamesProgram);
    EXPECT_EQ(ValuesOf(FStore, ExtKey("txt")),
              (TValues{R"(value "Application" "")", R"(value "Keep" "me")"}));
    EXPECT_FALSE(HasKey(FStore, kAppKey));
    EXPECT_TRUE(HasKey(FStore, R"(key "SOFTWARE" "Classes" "Applications")"));
}

TEST_F(AssociationTest, TxtDisabledThenIniEnabledKeepsTheApplicationsKey) {
    FAssociation.Associate("txt", false);
    EXPECT_FALSE(std::filesystem::exists(FStore));  // nothing to delete, no txt key: no write
    FAssociation.Associate("ini", true);
    EXPECT_EQ(ValuesOf(FStore, kCommandKey), TValues{kCommandValue});
    EXPECT_EQ(ValuesOf(FStore, ExtKey("ini")), kNamesProgram);
    EXPECT_FALSE(HasKey(FStore, ExtKey("txt")));
}

TEST_F(AssociationTest, UnregisteringAMissingExtensionOnlyDeletesTheApplicationsKey) {
    FAssociation.Associate("ini", true);
    FAssociation.Associate("cfg", false);
    EXPECT_FALSE(HasKey(FStore, kAppKey));
    EXPECT_FALSE(HasKey(FStore, ExtKey("cfg")));
    EXPECT_EQ(ValuesOf(FStore, ExtKey("ini")), kNamesProgram);
    FAssociation.Associate("ini", false);  // the key and its value stay, emptied
    EXPECT_EQ(ValuesOf(FStore, ExtKey("ini")), kEmptied);
}

TEST_F(AssociationTest, ExtensionIsUsedExactlyAsPassed) {
    for (const char* ext : {"", ".ini", " ini ", "INI"})
        FAssociation.Associate(ext, true);
    EXPECT_EQ(ValuesOf(FStore, ExtKey("")), kNamesProgram);      // the key "FileExts\."
    EXPECT_EQ(ValuesOf(FStore, ExtKey(".ini")), kNamesProgram);  // "..ini"
    EXPECT_EQ(ValuesOf(FStore, ExtKey(" ini ")), kNamesProgram);
    EXPECT_TRUE(HasKey(FStore, ExtKey("INI")));
    FAssociation.Associate("ini", false);  // the same key as "INI"
    EXPECT_EQ(ValuesOf(FStore, ExtKey("INI")), kEmptied);
    EXPECT_EQ(ValuesOf(FStore, ExtKey(" ini ")), kNamesProgram);
}

TEST_F(AssociationTest, WriteErrorReachesTheCallerAndTheNextCallWorks) {
    FAssociation.Associate("ini", true);  // every key exists now, so opening needs no write
    const std::string before = ReadBytes(FStore);
    // The same program in a longer folder: its command line no longer fits.
    TAssociation other{"/usr/local/lib/a/much/longer/folder/dazirever", FStore};
    {
        TFileSizeLimit limit(before.size());
        FAssociation.Associate("ini", true);  // the same bytes again fit
        try {
            other.Associate("ini", true);
            FAIL() << "a write past the file-size limit succeeded";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "Failed to set data for ''");
        }
    }
    EXPECT_EQ(ReadBytes(FStore), before);
    other.Associate("ini", true);
    EXPECT_EQ(ValuesOf(FStore, kCommandKey),
              TValues{R"(value "" "\"/usr/local/lib/a/much/longer/folder/dazirever\" \"%1\"")"});
}

TEST_F(AssociationTest, DamagedStoreRaisesAndStaysAsItWas) {
    const std::string damaged = "DazIrever registry store 1\nkey \"SOFTWARE\n";
    WriteBytes(FStore, damaged);
    for (const bool enable : {true, false}) {
        EXPECT_THROW(FAssociation.Associate("ini", enable), ERegistryException);
    }
    EXPECT_EQ(ReadBytes(FStore), damaged);
}

}  // namespace

// The installed MIME database as the association reads it: globs2 lines with weights and
// flags, databases in order, an unreadable one skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/MimeDatabase.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(MimeDatabase, TypeOfAGlobWithFlagsOrInOtherLetterCase) {
    TTempDir dir;
    const std::string user = dir.Path() + "/user/";
    const std::string system = dir.Path() + "/system/";
    fs::create_directories(user + "mime");
    fs::create_directories(system + "mime");
    WriteBytes(system + "mime/globs2",
               "# weight:type:glob\n"
               "50:text/x-first:*.CFG\n"
               "50:text/x-conf:*.conf:cs\n"
               "broken line\n");
    // A user database that is a folder cannot be read: it counts as none.
    fs::create_directories(user + "mime/globs2");
    EXPECT_EQ(InstalledMimeType({user, system}, "conf"), "text/x-conf");
    EXPECT_EQ(InstalledMimeType({user, system}, "cfg"), "text/x-first");
    EXPECT_EQ(InstalledMimeType({user, system}, "cf"), "");

    // The first database that knows the glob wins.
    fs::create_directories(dir.Path() + "/other/mime");
    WriteBytes(dir.Path() + "/other/mime/globs2", "50:text/x-other:*.cfg\n");
    EXPECT_EQ(InstalledMimeType({dir.Path() + "/other/", system}, "cfg"), "text/x-other");
}

}  // namespace

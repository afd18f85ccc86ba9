// Where the program keeps its files: its own path, the per-user folder, and the choice between
// the executable's folder and the per-user folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Registry.h"
#include "support/Environment.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace {

// The file name is compared with a literal, so renaming the test binary in the build breaks this
// test even when the path lookup still works.
TEST(AppPathsTest, ExecutablePathNamesThisTestProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "platform_core_tests");
    const std::string dir = ExecutableDir();
    // The folder keeps its closing slash: for "/a/b/prog" the last slash is at index 4, so the
    // first 5 characters, "/a/b/", are expected. Callers can append a file name directly.
    EXPECT_EQ(dir, path.substr(0, path.rfind('/') + 1));
}

TEST(AppPathsTest, UserConfigDirFollowsXdgThenHome) {
    TTempDir dir;
    {
        TScopedEnv xdg("XDG_CONFIG_HOME", dir.Path());
        EXPECT_EQ(UserConfigDir(), dir.File("DazIrever/"));
        EXPECT_EQ(DefaultRegistryStorePath(), dir.File("DazIrever/registry.txt"));
    }
    // HOME stays set for the rest of the test, because the loop below expects the fallback under
    // it.
    TScopedEnv home("HOME", dir.Path());
    // An unset, an empty and a relative XDG_CONFIG_HOME must all count as not given. A relative
    // one used as it stands would make the folder depend on the current directory.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/config")}) {
        TScopedEnv xdg("XDG_CONFIG_HOME", value);
        EXPECT_EQ(UserConfigDir(), dir.File(".config/DazIrever/")) << value.value_or("(unset)");
    }
}

TEST(AppPathsTest, DefaultRegistryLivesInTheUserConfigDir) {
    TTempDir dir;
    TScopedEnv xdg("XDG_CONFIG_HOME", dir.File("config"));
    TRegistry registry;
    // Nothing has made "config" yet, so opening the key with true has to create the folders above
    // the store as well as the file itself.
    ASSERT_TRUE(registry.OpenRegKey("K", true));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("config/DazIrever/registry.txt")));
}

TEST(AppPathsTest, SettingsDirIsTheExecutablesFolderWhenWritable) {
    TTempDir dir;
    const std::string config = dir.File("config/DazIrever");
    EXPECT_EQ(ChooseSettingsDir(dir.Path(), config), dir.Path() + "/");
    // A folder given with its slash must not come back with two, so both spellings lead to the
    // same result.
    EXPECT_EQ(ChooseSettingsDir(dir.Path() + "/", config), dir.Path() + "/");
    // Choosing the program's folder must leave no trace of the other candidate: the per-user
    // folder is made only when it is the one returned.
    EXPECT_FALSE(std::filesystem::exists(config));
}

TEST(AppPathsTest, SettingsDirFallsBackToTheUserFolderAndCreatesIt) {
    TTempDir dir;
    WriteBytes(dir.File("file"), "x");
    const std::string config = dir.File("config/DazIrever");
    // Three folders that cannot be used: one that does not exist, a regular file, and an empty
    // path, which would turn into the root folder "/" if a slash were simply added. Only the first
    // round shows that the folder is created; the later two find it there already.
    for (const std::string& exeDir : {dir.File("missing"), dir.File("file"), std::string()}) {
        EXPECT_EQ(ChooseSettingsDir(exeDir, config), config + "/") << exeDir;
        EXPECT_TRUE(std::filesystem::is_directory(config));
    }
    // The mode has to be exactly 0700. The mask keeps the nine permission bits and drops set-id
    // and sticky bits, so a folder made with the common 0755 would fail here.
    EXPECT_EQ(std::filesystem::status(config).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

// The program's folder is used only where nobody else could plant a settings file, or a link
// in its place; otherwise the per-user folder.
struct TPlantCase {
    const char* Name;
    unsigned Mode;      // of the program's folder
    bool OwnedByOther;  // the folder belongs to user 65534
    const char* Link;   // a link of this name in the folder, or nullptr
    bool LinkByOther;   // the link belongs to user 65534
    bool Portable;      // the program's folder is chosen
};

class SettingsDirPlanting : public testing::TestWithParam<TPlantCase> {};

TEST_P(SettingsDirPlanting, UsesTheProgramsFolderOnlyWhenNobodyElseCanWriteThere) {
    const TPlantCase& c = GetParam();
    // Only root may give files away, so just the cases that involve user 65534 are skipped for
    // other users; the rest run for everyone.
    if ((c.OwnedByOther || c.LinkByOther) && geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to another user";
    }
    TTempDir dir;
    const std::string exeDir = dir.File("bin");
    std::filesystem::create_directory(exeDir);
    if (c.Link != nullptr) {
        const std::string link = exeDir + "/" + c.Link;
        // "victim" is never created, so the link dangles. Whose link it is can be learned only
        // from the link itself, as following it leads to nothing.
        ASSERT_EQ(symlink(dir.File("victim").c_str(), link.c_str()), 0);
        if (c.LinkByOther) {
            // lchown changes the owner of the link; chown would follow it to the missing target
            // and fail.
            ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        }
    }
    if (c.OwnedByOther) {
        ASSERT_EQ(chown(exeDir.c_str(), 65534, 65534), 0);
    }
    // The mode is set explicitly because create_directory is subject to the umask, which could
    // strip the group and world write bits that some cases depend on.
    ASSERT_EQ(chmod(exeDir.c_str(), c.Mode), 0);
    const std::string config = dir.File("config/DazIrever");
    EXPECT_EQ(ChooseSettingsDir(exeDir, config), (c.Portable ? exeDir : config) + "/");
}

// A sticky folder (01777) is refused although its bit stops users from deleting each other's
// files, since anybody can still create new ones there. Mode 0755 is refused too when the owner is
// another user, who can write by right of ownership. The last argument turns Name into the test's
// name, so each Name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDirPlanting,
    testing::Values(TPlantCase{"Own", 0755, false, nullptr, false, true},
                    TPlantCase{"GroupWritable", 0775, false, nullptr, false, false},
                    TPlantCase{"WorldWritable", 0777, false, nullptr, false, false},
                    TPlantCase{"StickyWorldWritable", 01777, false, nullptr, false, false},
                    TPlantCase{"AnotherUsers", 0755, true, nullptr, false, false},
                    TPlantCase{"OwnLink", 0755, false, "Options.ini", false, true},
                    TPlantCase{"ForeignOptionsLink", 0755, false, "Options.ini", true, false},
                    TPlantCase{"ForeignTmpLink", 0755, false, "tmp.ini", true, false}),
    [](const testing::TestParamInfo<TPlantCase>& param) { return std::string(param.param.Name); });

TEST(AppPathsTest, SettingsDirSkipsAReadOnlyExecutableFolder) {
    TTempDir dir;
    // The unprivileged user has to pass through the temporary folder and create "config" in it, so
    // it is opened to everyone first.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const std::string exeDir = dir.File("bin");
    std::filesystem::create_directory(exeDir);
    using std::filesystem::perms;
    std::filesystem::permissions(
        exeDir, perms::owner_read | perms::owner_exec | perms::others_read | perms::others_exec);
    const std::string config = dir.File("config/DazIrever");
    // Root ignores the missing write bits and would find the folder writable, so the choice has to
    // be made as an ordinary user.
    const bool ran =
        RunUnprivileged([&] { EXPECT_EQ(ChooseSettingsDir(exeDir, config), config + "/"); });
    // Write access is given back before the skip below can leave the test, so the folder is left
    // the same on both ways out.
    std::filesystem::permissions(exeDir, perms::owner_all);
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
}

TEST(AppPathsTest, ForceDirectoriesMakesEveryMissingLevel) {
    TTempDir dir;
    EXPECT_TRUE(ForceDirectories(dir.File("a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
    // A folder that is already there counts as success, while a regular file fails both as the
    // last level and as a parent.
    EXPECT_TRUE(ForceDirectories(dir.File("a/b")));
    WriteBytes(dir.File("file"), "x");
    EXPECT_FALSE(ForceDirectories(dir.File("file")));
    EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST(AppPathsTest, XdgHomesAndDataDirsFollowTheVariablesThenDefaults) {
    TTempDir dir;
    TScopedEnv home("HOME", dir.Path());
    {
        TScopedEnv data("XDG_DATA_HOME", dir.File("data"));
        TScopedEnv config("XDG_CONFIG_HOME", dir.File("config"));
        // The relative entry is dropped, the order of the others is kept, and each ends in exactly
        // one slash whether or not it was given with one.
        TScopedEnv dirs("XDG_DATA_DIRS", std::string("/opt/share:relative:/usr/share/"));
        EXPECT_EQ(UserDataHome(), dir.File("data/"));
        EXPECT_EQ(UserConfigHome(), dir.File("config/"));
        EXPECT_EQ(SystemDataDirs(), (std::vector<std::string>{"/opt/share/", "/usr/share/"}));
    }
    // Each variable is unusable in a different way, relative, unset and empty, and each must give
    // its default: two folders under HOME, and the two system folders for the list.
    TScopedEnv data("XDG_DATA_HOME", std::string("relative"));
    TScopedEnv config("XDG_CONFIG_HOME", std::optional<std::string>());
    TScopedEnv dirs("XDG_DATA_DIRS", std::string(""));
    EXPECT_EQ(UserDataHome(), dir.File(".local/share/"));
    EXPECT_EQ(UserConfigHome(), dir.File(".config/"));
    EXPECT_EQ(SystemDataDirs(), (std::vector<std::string>{"/usr/local/share/", "/usr/share/"}));
}

TEST(AppPathsTest, AnInstalledProgramsFolderIsKnownByItsDesktopEntry) {
    TTempDir dir;
    std::filesystem::create_directories(dir.File("usr/bin"));
    EXPECT_FALSE(IsInstalledProgramDir(dir.File("usr/bin/")));
    std::filesystem::create_directories(dir.File("usr/share/applications"));
    // The entry is looked for in share/applications beside the program's folder, so usr/bin leads
    // to usr/share/applications. It is written empty, which shows that its presence under this
    // exact name is enough.
    WriteBytes(dir.File("usr/share/applications/org.example.dazirever.DazIrever.desktop"), "");
    EXPECT_TRUE(IsInstalledProgramDir(dir.File("usr/bin/")));
    EXPECT_TRUE(IsInstalledProgramDir(dir.File("usr/bin")));
    EXPECT_FALSE(IsInstalledProgramDir(""));
}

}  // namespace

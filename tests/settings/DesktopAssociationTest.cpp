// The association as the desktop sees it: per-user files under a temporary XDG home, what
// checking an extension adds and that unchecking takes exactly that back; and, with the real
// database tools, what xdg-mime then answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Process.h"
#include "settings/DesktopAssociation.h"
#include "support/Environment.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kId = "org.example.dazirever.DazIrever.desktop";
constexpr const char* kExe = "/opt/dazirever/DazIrever";

// Every file below dir by its path relative to dir, with its bytes.
std::map<std::string, std::string> Tree(const std::string& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file())
            tree[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path().string());
    }
    return tree;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
}

// A temporary XDG home: data home, config home, one system data folder and the record file.
class DesktopAssociationTest : public ::testing::Test {
protected:
    TTempDir Dir;
    TDesktopPlaces Places{Dir.Path() + "/data/",
                          Dir.Path() + "/config/",
                          {Dir.Path() + "/system/"},
                          Dir.Path() + "/config/DazIrever/record.ini"};
    std::vector<std::string> Runs;

    TDesktopAssociation Make(const std::string& exe = kExe) {
        return TDesktopAssociation(
            exe, Places, [this](const std::string& program, const std::vector<std::string>& args) {
                std::string run = program;
                for (const std::string& arg : args)
                    run += " " + arg;
                Runs.push_back(run);
            });
    }
    std::string Data(const std::string& name) const { return Places.DataHome + name; }
    std::string MimeApps() const { return Places.ConfigHome + "mimeapps.list"; }
};

TEST_F(DesktopAssociationTest, CheckingIniAndConfWritesTypesEntryAndDefaults) {
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    association.Associate("conf", true);

    // The database has no *.ini and no *.conf: a MIME package of ours for each.
    EXPECT_NE(ReadBytes(Data("mime/packages/org.example.dazirever.DazIrever-ini.xml"))
                  .find("type=\"application/x-wine-extension-ini\""),
              std::string::npos);
    const std::string conf =
        ReadBytes(Data("mime/packages/org.example.dazirever.DazIrever-conf.xml"));
    EXPECT_NE(conf.find("<mime-type type=\"application/x-dazirever-conf\">"), std::string::npos);
    EXPECT_NE(conf.find("<glob pattern=\"*.conf\"/>"), std::string::npos);
    // No installed desktop entry: a user entry that starts this program, for both types.
    const std::string entry = ReadBytes(Data(std::string("applications/") + kId));
    EXPECT_NE(entry.find("\nExec=/opt/dazirever/DazIrever %f\n"), std::string::npos);
    EXPECT_NE(
        entry.find("\nMimeType=application/x-wine-extension-ini;application/x-dazirever-conf;\n"),
        std::string::npos);
    EXPECT_EQ(ReadBytes(MimeApps()),
              "[Default Applications]\n"
              "application/x-wine-extension-ini=org.example.dazirever.DazIrever.desktop;\n"
              "application/x-dazirever-conf=org.example.dazirever.DazIrever.desktop;\n"
              "[Added Associations]\n"
              "application/x-wine-extension-ini=org.example.dazirever.DazIrever.desktop;\n"
              "application/x-dazirever-conf=org.example.dazirever.DazIrever.desktop;\n");
    EXPECT_EQ(Runs, (std::vector<std::string>{"update-mime-database " + Data("mime"),
                                              "update-desktop-database " + Data("applications"),
                                              "update-mime-database " + Data("mime"),
                                              "update-desktop-database " + Data("applications")}));

    association.Associate("ini", false);
    EXPECT_NE(ReadBytes(Data(std::string("applications/") + kId))
                  .find("\nMimeType=application/x-dazirever-conf;\n"),
              std::string::npos);
    association.Associate("CONF", false);  // letter case ignored, as by the desktop's globs
    EXPECT_EQ(Tree(Dir.Path()), (std::map<std::string, std::string>{}));
}

// Options OK associates every checked extension again: one registered already writes nothing.
TEST_F(DesktopAssociationTest, CheckingARegisteredExtensionAgainWritesNothing) {
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    const auto tree = Tree(Dir.Path());
    const auto stamp = [this] {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::recursive_directory_iterator(Dir.Path()))
            if (entry.is_regular_file()) times[entry.path().string()] = entry.last_write_time();
        return times;
    };
    const auto times = stamp();
    Runs.clear();
    association.Associate("ini", true);
    EXPECT_EQ(Tree(Dir.Path()), tree);
    EXPECT_EQ(stamp(), times);
    EXPECT_TRUE(Runs.empty());
}

TEST_F(DesktopAssociationTest, OtherLinesOfMimeAppsListStayAsTheyWere) {
    // The installed database knows *.conf; that type is used and no package is written.
    WriteFile(Places.DataDirs[0] + "mime/globs2",
              "# comment\n50:text/x-example-conf:*.conf\n50:text/plain:*.txt\n");
    const std::string before =
        "# the user's own notes\n"
        "[Added Associations]\n"
        "text/plain=kate.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "text/x-example-conf = kate.desktop;vim.desktop;\r\n"
        "image/png=viewer.desktop;\n"
        "\n"
        "[Removed Associations]\n"
        "text/html=gedit.desktop;";  // no final line end
    WriteFile(MimeApps(), before);
    TDesktopAssociation association = Make();

    association.Associate("conf", true);
    EXPECT_EQ(ReadBytes(MimeApps()),
              "# the user's own notes\n"
              "[Added Associations]\n"
              "text/plain=kate.desktop;\n"
              "text/x-example-conf=org.example.dazirever.DazIrever.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "text/x-example-conf=org.example.dazirever.DazIrever.desktop;kate.desktop;"
              "vim.desktop;\n"
              "image/png=viewer.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "text/html=gedit.desktop;");
    EXPECT_FALSE(fs::exists(Data("mime/packages")));

    association.Associate("conf", false);
    EXPECT_EQ(ReadBytes(MimeApps()), before);  // byte for byte, the CR included
}

TEST_F(DesktopAssociationTest, LineChangedSinceCheckingLosesOnlyTheProgram) {
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    // The user picks another default in the file manager, which keeps ours behind it.
    WriteFile(MimeApps(),
              "[Default Applications]\n"
              "application/x-wine-extension-ini=kate.desktop;" +
                  std::string(kId) +
                  ";\n"
                  "[Added Associations]\n"
                  "application/x-wine-extension-ini=" +
                  kId + ";\n");
    association.Associate("ini", false);
    EXPECT_EQ(ReadBytes(MimeApps()),
              "[Default Applications]\n"
              "application/x-wine-extension-ini=kate.desktop;\n");
}

TEST_F(DesktopAssociationTest, InstalledEntryIsUsedAndNoUserEntryWritten) {
    WriteFile(Places.DataDirs[0] + "applications/" + kId, "[Desktop Entry]\n");
    const std::string own = "[Desktop Entry]\nExec=my-own-wrapper %f\n";
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    EXPECT_FALSE(fs::exists(Data(std::string("applications/") + kId)));
    EXPECT_NE(ReadBytes(MimeApps()).find(std::string("ini=") + kId + ";"), std::string::npos);
    association.Associate("ini", false);

    // An entry of the user's own with our name is left alone, too.
    WriteFile(Data(std::string("applications/") + kId), own);
    fs::remove(Places.DataDirs[0] + "applications/" + kId);
    association.Associate("cfg", true);
    association.Associate("cfg", false);
    EXPECT_EQ(ReadBytes(Data(std::string("applications/") + kId)), own);
    EXPECT_EQ(
        std::count(Runs.begin(), Runs.end(), "update-desktop-database " + Data("applications")), 0);
}

TEST_F(DesktopAssociationTest, AlreadyTheDefaultStaysWhenUnchecked) {
    const std::string before =
        "[Default Applications]\napplication/x-wine-extension-ini=" + std::string(kId) +
        ";\n[Added Associations]\n" + "application/x-wine-extension-ini=" + kId +
        ";other.desktop;\n";
    WriteFile(MimeApps(), before);
    WriteFile(Places.DataDirs[0] + "applications/" + kId, "[Desktop Entry]\n");
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    EXPECT_EQ(ReadBytes(MimeApps()), before);
    association.Associate("ini", false);
    EXPECT_EQ(ReadBytes(MimeApps()), before);
}

TEST_F(DesktopAssociationTest, ExtensionsThatAreNoPlainSuffixChangeNothing) {
    TDesktopAssociation association = Make();
    for (const char* ext :
         {"", " ini", "ini ", ".ini", "*", "a/b", "[ch]", "in?", "\xC3\xA4", "a\nb", "-x"}) {
        association.Associate(ext, true);
        EXPECT_TRUE(Tree(Dir.Path()).empty()) << ext;
    }
    // Unchecking what was never checked touches nothing either.
    association.Associate("ini", false);
    EXPECT_TRUE(Tree(Dir.Path()).empty());
    EXPECT_TRUE(Runs.empty());
}

// mimeapps.list kept as a link into a dotfiles folder, its target not made yet: the association
// is written through the link and taken back there; the user's link is never removed.
TEST_F(DesktopAssociationTest, AMimeappsLinkWithoutTargetIsWrittenThroughAndKept) {
    const std::string dotfiles = Dir.Path() + "/dotfiles/mimeapps.list";
    fs::create_directories(Dir.Path() + "/dotfiles");
    fs::create_directories(Places.ConfigHome);
    fs::create_symlink(dotfiles, MimeApps());
    TDesktopAssociation association = Make();
    association.Associate("ini", true);
    EXPECT_TRUE(fs::is_symlink(MimeApps()));
    EXPECT_NE(ReadBytes(dotfiles).find(std::string("=") + kId), std::string::npos);
    association.Associate("ini", false);
    EXPECT_TRUE(fs::is_symlink(MimeApps()));
    EXPECT_EQ(ReadBytes(dotfiles).find(kId), std::string::npos);
}

// The real tools in a temporary XDG home: xdg-mime names our entry after checking and the
// previous default again after unchecking; the user entry passes desktop-file-validate.
class DesktopToolsTest : public DesktopAssociationTest {
protected:
    std::vector<std::unique_ptr<TScopedEnv>> FEnvironment;

    void SetUp() override {
        const std::pair<const char*, std::optional<std::string>> variables[] = {
            {"XDG_DATA_HOME", Places.DataHome},
            {"XDG_CONFIG_HOME", Places.ConfigHome},
            {"XDG_DATA_DIRS", Places.DataDirs[0]},
            {"XDG_CONFIG_DIRS", Dir.Path() + "/etc"},
            {"XDG_CURRENT_DESKTOP", std::nullopt},
            {"DESKTOP_SESSION", std::nullopt},
            {"KDE_FULL_SESSION", std::nullopt},
            {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
            {"DISPLAY", std::nullopt},
        };
        for (const auto& [name, value] : variables)
            FEnvironment.push_back(std::make_unique<TScopedEnv>(name, value));
        const std::string system = Places.DataDirs[0];
        // Another editor, installed and the default for INI files before.
        WriteFile(system + "applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
                  "MimeType=application/x-wine-extension-ini;\n");
        WriteFile(MimeApps(),
                  "[Default Applications]\napplication/x-wine-extension-ini=other.desktop;\n");
    }

    static std::string Query(const std::string& command) {
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            pclose(pipe);
        }
        while (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }
};

// A program whose folder holds "%": the entry must still be one that GLib loads and launches
// with the file as the program's one argument.
TEST_F(DesktopToolsTest, GioLaunchesAProgramWhosePathHoldsPercent) {
    const std::string program = Dir.Path() + "/100% sure/DazIrever";
    const std::string out = Dir.Path() + "/launched";
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + ".tmp'\nmv '" + out +
                           ".tmp' '" + out + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    TDesktopAssociation association(program, Places,
                                    [](auto& tool, auto& args) { RunProgram(tool, args); });
    association.Associate("ini", true);
    const std::string entry = Data(std::string("applications/") + kId);
    EXPECT_EQ(Query("desktop-file-validate '" + entry + "' 2>&1; echo $?"), "0");
    const std::string document = Dir.Path() + "/a 50%.ini";
    EXPECT_EQ(Query("gio launch '" + entry + "' '" + document + "' 2>&1; echo $?"), "0");
    // gio starts the program and returns; its answer arrives when the program has run.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        Query("sleep 0.01");
    EXPECT_EQ(ReadBytes(out), "1\n" + document + "\n");
}

TEST_F(DesktopToolsTest, XdgMimeNamesTheProgramThenThePreviousDefault) {
    // The entry's Exec must name an existing program for xdg-mime: this test's own file.
    TDesktopAssociation association(ExecutablePath(), Places,
                                    [](auto& program, auto& args) { RunProgram(program, args); });
    association.Associate("ini", true);
    association.Associate("conf", true);
    EXPECT_EQ(Query("xdg-mime query default application/x-wine-extension-ini"), kId);
    EXPECT_EQ(Query("xdg-mime query default application/x-dazirever-conf"), kId);
    // The database the tool built maps the globs to the types.
    const std::string globs = ReadBytes(Data("mime/globs2"));
    EXPECT_NE(globs.find(":application/x-dazirever-conf:*.conf"), std::string::npos);
    EXPECT_NE(globs.find(":application/x-wine-extension-ini:*.ini"), std::string::npos);
    EXPECT_NE(ReadBytes(Data("applications/mimeinfo.cache")).find(kId), std::string::npos);
    EXPECT_EQ(Query("desktop-file-validate '" + Data(std::string("applications/") + kId) +
                    "' 2>&1; echo $?"),
              "0");

    association.Associate("ini", false);
    association.Associate("conf", false);
    EXPECT_EQ(Query("xdg-mime query default application/x-wine-extension-ini"), "other.desktop");
    EXPECT_EQ(Query("xdg-mime query default application/x-dazirever-conf"), "");
    EXPECT_EQ(ReadBytes(MimeApps()),
              "[Default Applications]\napplication/x-wine-extension-ini=other.desktop;\n");
    EXPECT_FALSE(fs::exists(Data(std::string("applications/") + kId)));
    EXPECT_FALSE(fs::exists(Data("mime/packages/org.example.dazirever.DazIrever-conf.xml")));
}

}  // namespace

// TIniOptions against real files: defaults, bad values, the association list, the recent-files
// rules and their section, the write order of the settings, and failed writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "settings/Options.h"
#include "support/Environment.h"
#include "support/ListEntries.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace {

using TLines = std::vector<std::string>;

struct TSettings {
    std::int32_t FontSize;
    std::string FontName;
    bool Backup;
    bool LoadLastFile;
    bool EnableAssociate;
    std::string ExternalEditor;
};

const TSettings kDefaults{10, "", true, true, true, ""};

void ExpectSettings(const TIniOptions& options, const TSettings& expected) {
    EXPECT_EQ(options.FontSize, expected.FontSize);
    EXPECT_EQ(options.FontName, expected.FontName);
    EXPECT_EQ(options.Backup, expected.Backup);
    EXPECT_EQ(options.LoadLastFile, expected.LoadLastFile);
    EXPECT_EQ(options.EnableAssociate, expected.EnableAssociate);
    EXPECT_EQ(options.ExternalEditor, expected.ExternalEditor);
}

// A copy of the fixture in the test folder, so that writes do not touch the fixture.
std::string CopyFixture(const TTempDir& dir, const std::string& name) {
    const std::string path = dir.File("Options.ini");
    WriteBytes(path, ReadBytes(FixturePath(name)));
    return path;
}

TEST(OptionsTest, DefaultsWithoutFileAndNothingWrittenUntilAsked) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    {
        TIniOptions options;
        options.OpenOptions(path);
        ExpectSettings(options, kDefaults);
        EXPECT_EQ(Entries(options.AssociateList), TLines{"ini=0"});
        EXPECT_TRUE(options.RecentFiles.Empty());
        options.AddRecentFile("/d/a.ini");
        options.WriteOptions();
    }  // destroying the store writes nothing
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OptionsTest, ReadsSettingsWithDefaultsForMissingKeysAndBadValues) {
    struct TCase {
        const char* Fixture;
        TSettings Expected;
    };
    const TCase cases[] = {
        // FontSize=-3 (no range check), Backup=0; the rest missing.
        {"options-partial.ini", {-3, "", false, true, true, ""}},
        // FontSize=abc and Backup=yes are no numbers; LoadLastFile=0x0 is 0; empty texts stay.
        {"options-bad-values.ini", {10, "", true, false, true, "/usr/bin/vi -R"}},
        {"options-associate-list-empty.ini", {12, "", true, true, true, ""}},
    };
    TIniOptions options;  // one store for all files: each open replaces what the last one read
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fixture);
        options.OpenOptions(FixturePath(c.Fixture));
        ExpectSettings(options, c.Expected);
    }
}

TEST(OptionsTest, AssociateListIsTheSectionsLinesOrIniZero) {
    struct TCase {
        const char* Fixture;
        TLines Expected;
    };
    const TCase cases[] = {
        {"options-associate-list-lines.ini", {"txt=-1", "cfg=0", "TXT=0", "noequals"}},
        {"options-associate-list-empty.ini", {"ini=0"}},
        {"options-associate-list-lines.ini", {"txt=-1", "cfg=0", "TXT=0", "noequals"}},
        {"options-partial.ini", {"ini=0"}},  // no such section
    };
    TIniOptions options;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fixture);
        options.OpenOptions(FixturePath(c.Fixture));
        EXPECT_EQ(Entries(options.AssociateList), c.Expected);
    }
}

TEST(OptionsTest, RecentFilesAreTheKeyNamesCutAtTheFirstEquals) {
    TIniOptions options;
    options.OpenOptions(FixturePath("options-recent-files-first.ini"));
    EXPECT_EQ(Entries(options.RecentFiles), (TLines{"/data/b.ini", "/data/A.ini", "/data/x"}));
    options.OpenOptions(FixturePath("options-partial.ini"));
    EXPECT_TRUE(options.RecentFiles.Empty());
}

TEST(OptionsTest, AddRecentFileMovesOrInsertsAtTheTop) {
    TIniOptions options;
    EXPECT_TRUE(options.AddRecentFile("/d/a.ini"));
    EXPECT_FALSE(options.AddRecentFile("/d/a.ini"));
    EXPECT_FALSE(options.AddRecentFile("/D/A.INI"));  // entry 0 up to letter case: no change
    EXPECT_TRUE(options.AddRecentFile("/d/b.ini"));
    EXPECT_TRUE(options.AddRecentFile("/d/c.ini"));
    EXPECT_EQ(Entries(options.RecentFiles), (TLines{"/d/c.ini", "/d/b.ini", "/d/a.ini"}));

    EXPECT_TRUE(options.AddRecentFile("/D/A.ini"));  // moves, keeping the stored spelling
    EXPECT_EQ(Entries(options.RecentFiles), (TLines{"/d/a.ini", "/d/c.ini", "/d/b.ini"}));

    // Only ASCII letters fold: e-acute and E-acute are different paths.
    EXPECT_TRUE(options.AddRecentFile("/d/\xE9.ini"));
    EXPECT_TRUE(options.AddRecentFile("/d/\xC9.ini"));
    EXPECT_EQ(options.RecentFiles.Count(), 5);

    for (int i = 0; i < 100; ++i)
        options.AddRecentFile("/many/" + std::to_string(i));
    EXPECT_EQ(options.RecentFiles.Count(), 105);  // never cut
    EXPECT_EQ(options.RecentFiles[104], "/d/b.ini");
}

TEST(OptionsTest, SaveRecentFilesRewritesTheSectionAtTheEnd) {
    TTempDir dir;
    const std::string path = CopyFixture(dir, "options-recent-files-first.ini");
    TIniOptions options;
    options.OpenOptions(path);
    options.FontName = "changed in memory only";
    EXPECT_TRUE(options.AddRecentFile("/data/new.ini"));
    options.SaveRecentFiles();
    EXPECT_EQ(ReadBytes(path),
              "[Options]\r\nFontName=Mono\r\n\r\n"
              "[Recent Files]\r\n/data/new.ini=\r\n/data/b.ini=\r\n/data/A.ini=\r\n"
              "/data/x=\r\n\r\n");

    options.RecentFiles.Clear();
    options.SaveRecentFiles();
    EXPECT_EQ(ReadBytes(path), "[Options]\r\nFontName=Mono\r\n\r\n");
}

// A name that would not read back as itself is not recorded: "=" would cut it, a line break
// would end the section and add lines of its own (an injected [Options] section).
TEST(OptionsTest, RecentPathsThatDoNotStoreAsThemselvesAreLeftOut) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    TIniOptions options;
    options.OpenOptions(path);
    options.AddRecentFile("/d/good.ini");
    for (const char* name : {"/d/x=y.ini", "/d/a\n[Options]\nExternalEditor=/tmp/evil\n.ini",
                             "/d/a\r.ini", ";comment", "[section]", " /d/blank.ini"}) {
        EXPECT_FALSE(options.AddRecentFile(name)) << name;
    }
    options.SaveRecentFiles();
    EXPECT_EQ(ReadBytes(path), "[Recent Files]\r\n/d/good.ini=\r\n\r\n");

    TIniOptions next;
    next.OpenOptions(path);
    EXPECT_EQ(Entries(next.RecentFiles), TLines{"/d/good.ini"});
    EXPECT_EQ(next.ExternalEditor, "");
}

// What another program (a hand edit, the command-line tool, Edit Option) writes into Options.ini
// while the editor runs stays: each save reads the file again and sets only what the editor
// changed.
// A setting whose text would not read back as itself is not written: a line break in the
// external editor's path would add lines of its own (an [Options] section) to the file.
TEST(OptionsTest, ASettingThatWouldNotReadBackIsNotWritten) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    WriteBytes(path, "[Options]\r\nExternalEditor=/usr/bin/vi\r\n");
    TIniOptions options;
    options.OpenOptions(path);
    options.ExternalEditor = "/tmp/x\n[Options]\nBackup=0\nExternalEditor=/tmp/evil";
    options.FontSize = 12;
    options.WriteOptions();
    options.UpdateOptionsFile();
    TIniOptions next;
    next.OpenOptions(path);
    EXPECT_EQ(next.ExternalEditor, "/usr/bin/vi");
    EXPECT_TRUE(next.Backup);
    EXPECT_EQ(next.FontSize, 12);
    EXPECT_EQ(ReadBytes(path).find("evil"), std::string::npos);
}

TEST(OptionsTest, ASaveKeepsWhatOthersWroteMeanwhile) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    WriteBytes(path, "[Options]\r\nFontSize=11\r\nExternalEditor=\r\n");
    TIniOptions options;
    options.OpenOptions(path);
    WriteBytes(path,
               "[Options]\r\nFontSize=11\r\nExternalEditor=/usr/bin/vi\r\n"
               "UndoMemoryLimit=64\r\n\r\n[Mine]\r\nkept=1\r\n");
    options.AddRecentFile("/d/a.ini");
    options.SaveRecentFiles();
    EXPECT_EQ(ReadBytes(path),
              "[Options]\r\nFontSize=11\r\nExternalEditor=/usr/bin/vi\r\n"
              "UndoMemoryLimit=64\r\n\r\n[Mine]\r\nkept=1\r\n\r\n"
              "[Recent Files]\r\n/d/a.ini=\r\n\r\n");
    options.FontSize = 14;
    options.WriteOptions();
    options.UpdateOptionsFile();
    // FontSize changed here; ExternalEditor did not, so the file's value stays. The keys the
    // file lacked are added as before.
    EXPECT_EQ(ReadBytes(path),
              "[Options]\r\nFontSize=14\r\nExternalEditor=/usr/bin/vi\r\n"
              "UndoMemoryLimit=64\r\nFontName=\r\nBackup=1\r\n"
              "LoadLastFile=1\r\nEnableAssociate=1\r\n\r\n"
              "[Mine]\r\nkept=1\r\n\r\n[Recent Files]\r\n/d/a.ini=\r\n\r\n");
}

TEST(OptionsTest, EntriesDifferingOnlyInCaseAreSavedAsOneLine) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    WriteBytes(path, "[Recent Files]\r\n/d/A.ini=\r\n/d/b.ini=\r\n/d/a.ini=\r\n");
    TIniOptions options;
    options.OpenOptions(path);
    EXPECT_EQ(Entries(options.RecentFiles), (TLines{"/d/A.ini", "/d/b.ini", "/d/a.ini"}));
    options.SaveRecentFiles();
    // The later entry replaces the earlier line in its place, with its own spelling.
    EXPECT_EQ(ReadBytes(path), "[Recent Files]\r\n/d/a.ini=\r\n/d/b.ini=\r\n\r\n");
}

TEST(OptionsTest, WriteOptionsKeepsPresentKeysInPlaceAndAppendsMissingOnes) {
    TTempDir dir;
    const std::string path = CopyFixture(dir, "options-partial.ini");
    const std::string before = ReadBytes(path);
    TIniOptions options;
    options.OpenOptions(path);
    options.FontSize = 12;
    options.FontName = "Courier New";
    options.Backup = true;
    options.LoadLastFile = false;
    options.EnableAssociate = false;
    options.ExternalEditor = "/usr/bin/gedit";
    options.WriteOptions();
    EXPECT_EQ(ReadBytes(path), before);  // only the document changed

    options.UpdateOptionsFile();
    EXPECT_EQ(ReadBytes(path),
              "[Other]\r\nx=1\r\n\r\n"
              "[Options]\r\nFontSize=12\r\nBackup=1\r\nFontName=Courier New\r\n"
              "ExternalEditor=/usr/bin/gedit\r\nLoadLastFile=0\r\nEnableAssociate=0\r\n\r\n");

    TIniOptions next;
    next.OpenOptions(path);
    ExpectSettings(next, {12, "Courier New", true, false, false, "/usr/bin/gedit"});
}

TEST(OptionsTest, FirstRunWritesRecentFilesBeforeOptionsUntilTheNextSave) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    TIniOptions options;
    options.OpenOptions(path);
    options.AddRecentFile("/d/a.ini");
    options.SaveRecentFiles();
    options.FontSize = 11;
    options.WriteOptions();
    options.UpdateOptionsFile();
    const std::string optionsSection =
        "[Options]\r\nFontSize=11\r\nFontName=\r\nExternalEditor=\r\nBackup=1\r\n"
        "LoadLastFile=1\r\nEnableAssociate=1\r\n\r\n";
    const std::string recentSection = "[Recent Files]\r\n/d/a.ini=\r\n\r\n";
    EXPECT_EQ(ReadBytes(path), recentSection + optionsSection);
    options.SaveRecentFiles();
    EXPECT_EQ(ReadBytes(path), optionsSection + recentSection);
}

TEST(OptionsTest, FailedWriteToAFolderKeepsMemoryForALaterWrite) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    std::filesystem::create_directory(path);  // the target is a folder: it cannot be created
    TIniOptions options;
    options.OpenOptions(path);
    ExpectSettings(options, kDefaults);
    options.AddRecentFile("/d/a.ini");
    try {
        options.SaveRecentFiles();
        FAIL() << "SaveRecentFiles wrote over a folder";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), "Cannot create file " + path);
    }
    options.FontSize = 14;
    options.WriteOptions();
    EXPECT_THROW(options.UpdateOptionsFile(), EFCreateError);
    EXPECT_EQ(Entries(options.RecentFiles), TLines{"/d/a.ini"});
    EXPECT_EQ(options.FontSize, 14);

    std::filesystem::remove(path);
    options.UpdateOptionsFile();
    EXPECT_EQ(ReadBytes(path),
              "[Recent Files]\r\n/d/a.ini=\r\n\r\n"
              "[Options]\r\nFontSize=14\r\nFontName=\r\nExternalEditor=\r\nBackup=1\r\n"
              "LoadLastFile=1\r\nEnableAssociate=1\r\n\r\n");
}

TEST(OptionsTest, FailedWriteIntoAMissingFolderSucceedsOnceItExists) {
    TTempDir dir;
    const std::string path = dir.File("missing/Options.ini");
    TIniOptions options;
    options.OpenOptions(path);
    options.ExternalEditor = "/usr/bin/kate";
    options.WriteOptions();
    EXPECT_THROW(options.UpdateOptionsFile(), EFCreateError);
    std::filesystem::create_directory(dir.File("missing"));
    options.UpdateOptionsFile();
    EXPECT_NE(ReadBytes(path).find("ExternalEditor=/usr/bin/kate\r\n"), std::string::npos);
}

TEST(OptionsTest, ShortWriteRaisesStreamWriteErrorAndLeavesTheFile) {
    TTempDir dir;
    const std::string path = CopyFixture(dir, "options-partial.ini");
    const std::string before = ReadBytes(path);
    TIniOptions options;
    options.OpenOptions(path);
    options.AddRecentFile("/a/rather/long/path/that/does/not/fit/under/the/limit.ini");
    {
        TFileSizeLimit limit(before.size());
        try {
            options.SaveRecentFiles();
            FAIL() << "SaveRecentFiles wrote past the file-size limit";
        } catch (const EWriteError& error) {
            EXPECT_EQ(error.Message(), "Stream write error");
        }
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(options.RecentFiles.Count(), 1);
    options.SaveRecentFiles();
    EXPECT_NE(ReadBytes(path).find("/limit.ini="), std::string::npos);
}

TEST(OptionsTest, UnreadableFileRaisesOpenErrorAndKeepsTheStore) {
    TTempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const std::string path = CopyFixture(dir, "options-partial.ini");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const bool ran = RunUnprivileged([&] {
        TIniOptions options;
        options.OpenOptions(FixturePath("options-bad-values.ini"));
        try {
            options.OpenOptions(path);
            ADD_FAILURE() << "an unreadable file was opened";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(error.Message(), "Cannot open file " + path);
        }
        ExpectSettings(options, {10, "", true, false, true, "/usr/bin/vi -R"});
    });
    if (!ran) GTEST_SKIP() << "cannot run as an unprivileged user here";
}

}  // namespace

// KeepLayout: off unless the file says 1; written after the other keys once it is on, and kept
// (as 0) once it is in the file.
// Keeping the layout is on by default (a save dropping a file's comments loses them); the key
// is written once it is off or present, so a file without it keeps its six settings. "#"
// comments are off by default and written once on or present; the comment pane is on by default
// and written once off or present.
TEST(OptionsTest, KeepLayoutAndHashCommentsAreWrittenOnceTheyLeaveTheirDefaults) {
    TTempDir dir;
    const std::string path = dir.File("Options.ini");
    const std::string keys =
        "[Options]\r\nFontSize=10\r\nFontName=\r\nExternalEditor=\r\nBackup=1\r\n"
        "LoadLastFile=1\r\nEnableAssociate=1\r\n";
    TIniOptions options;
    options.OpenOptions(path);
    EXPECT_TRUE(options.KeepLayout);
    EXPECT_FALSE(options.HashComments);
    EXPECT_TRUE(options.ShowComments);
    options.WriteOptions();
    options.UpdateOptionsFile();
    EXPECT_EQ(ReadBytes(path), keys + "\r\n");
    options.KeepLayout = false;
    options.HashComments = true;
    options.ShowComments = false;
    options.WriteOptions();
    options.UpdateOptionsFile();
    EXPECT_EQ(ReadBytes(path), keys + "KeepLayout=0\r\nHashComments=1\r\nShowComments=0\r\n\r\n");

    TIniOptions next;
    next.OpenOptions(path);
    EXPECT_FALSE(next.KeepLayout);
    EXPECT_TRUE(next.HashComments);
    EXPECT_FALSE(next.ShowComments);
    next.KeepLayout = true;
    next.HashComments = false;
    next.ShowComments = true;
    next.WriteOptions();
    next.UpdateOptionsFile();
    EXPECT_EQ(ReadBytes(path), keys + "KeepLayout=1\r\nHashComments=0\r\nShowComments=1\r\n\r\n");
}

// Every write the program makes, under every fault we can cause without touching the real disk:
// a document saved, a document saved after its ".bak" backup, a file written with one entry set
// straight from its text, Options.ini and the registry store. Each write first reads its file, as
// the program does; the fault comes between the read and the write. After a failure the file holds
// its old bytes, no temporary file is left and no ".bak" has changed; after a success the file
// holds the new content and keeps its owner, group, mode, ACL and extended attributes, and no
// recovery copy is left.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "ini/MemIniFile.h"
#include "ini/StreamedWrite.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "settings/Options.h"
#include "support/FileSizeLimit.h"
#include "support/StateDir.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Each writer grows its file past both the file-size limit and the small file system.
constexpr rlim_t kSizeLimit = 4096;
constexpr int kGrowth = 100 * 1024;
const std::string kMarker = "grown-marker";
const std::string kOldBackup = "the backup of an earlier day\n";

using TListing = std::map<std::string, std::string>;

// ---- The faults ----------------------------------------------------------------------------

enum class TFault {
    None,
    FileSizeLimit,
    FullDisk,
    MissingFolder,
    FolderAsTarget,
    SymbolicLink,
    DanglingLink,
    LoopingLink,
    HardLink,
    ReadOnlyFile,
    ReadOnlyFolder,
    ReadOnlyFolderShortWrite,
    BackupIsAFile,
    BackupIsAFolder,
    BackupIsADanglingLink,
    GroupSharedFile,    // root:kGroup 0660, saved by a member of that group
    AttributeAndAcl,    // a user.* attribute and an ACL entry for another user
    StickyForeignLink,  // a sticky folder, and in it another user's dangling link
};

constexpr gid_t kGroup = 1234;

// OpenError: the file cannot be read, so nothing is written over it.
enum class TOutcome { Saved, OpenError, CreateError, WriteError };

struct TFaultCase {
    TFault Fault;
    const char* Name;
    TOutcome Outcome;
    bool Unprivileged;               // permission bits only hold for a user other than root
    std::vector<gid_t> Groups = {};  // the unprivileged user's supplementary groups
};

// ---- The writers ---------------------------------------------------------------------------

class TWriter {
public:
    virtual ~TWriter() = default;
    virtual std::string FileName() const = 0;
    virtual std::string Original() const = 0;
    // Reads the file, as the program does before it changes anything.
    virtual void Open(const std::string& path) = 0;
    // Changes what was read so that it grows by about kGrowth bytes, and writes it.
    virtual void Write() = 0;
    // The message the writer raises when its file cannot be created or written.
    virtual std::string CreateError(const std::string& path) const {
        return "Cannot create file " + path;
    }
    virtual std::string WriteError() const { return "Stream write error"; }
    virtual std::string OpenError(const std::string& path) const {
        return "Cannot open file " + path;
    }
    virtual bool MakesBackup() const { return false; }
    virtual TOutcome Expected(const TFaultCase& fault) const { return fault.Outcome; }
};

class TDocumentWriter : public TWriter {
public:
    std::string FileName() const override { return "doc.ini"; }
    std::string Original() const override { return "[Old]\r\nkeep=me\r\n\r\n"; }
    void Open(const std::string& path) override {
        FPath = path;
        FIni = std::make_unique<TMemIniFile>(path);
    }
    void Write() override {
        FIni->WriteString("New", kMarker, "1");
        for (int i = 0; FIni->TextSize() < Original().size() + kGrowth; ++i)
            FIni->WriteString("New", "key" + std::to_string(i), "a value of some length");
        if (MakesBackup()) MakeBackup(FPath, FPath + ".bak");
        FIni->Save();
    }

private:
    std::string FPath;
    std::unique_ptr<TMemIniFile> FIni;
};

// The editor's and the CLI's save with backup on: the backup first, then the save.
class TBackupDocumentWriter final : public TDocumentWriter {
public:
    bool MakesBackup() const override { return true; }
};

// The command line's `set` of one entry: written straight from the file a block at a time, or
// by the document where that write leaves it (an in-place save among others). The file is read
// in the write, after the fault.
class TStreamedSetWriter final : public TWriter {
public:
    std::string FileName() const override { return "doc.ini"; }
    std::string Original() const override { return "[Old]\r\nkeep=me\r\n\r\n"; }
    void Open(const std::string& path) override { FPath = path; }
    void Write() override {
        TStreamedEdit edit;
        edit.Entries.push_back({"New", kMarker, std::string(kGrowth, 'v')});
        if (TStreamedWrite::WriteFile(FPath, FPath, edit)) return;
        TMemIniFile doc(FPath);
        doc.WriteString("New", kMarker, edit.Entries[0].Value);
        doc.Save();
    }

private:
    std::string FPath;
};

class TOptionsWriter final : public TWriter {
public:
    std::string FileName() const override { return "Options.ini"; }
    std::string Original() const override {
        return "[Options]\r\nFontSize=12\r\n\r\n[Recent Files]\r\n/home/a.ini=\r\n\r\n";
    }
    void Open(const std::string& path) override {
        FOptions = std::make_unique<TIniOptions>();
        FOptions->OpenOptions(path);
    }
    void Write() override {
        FOptions->AddRecentFile("/" + kMarker);
        for (int i = 0; i < kGrowth / 40; ++i)
            FOptions->AddRecentFile("/home/somebody/documents/settings-" + std::to_string(i));
        FOptions->SaveRecentFiles();
    }

private:
    std::unique_ptr<TIniOptions> FOptions;
};

class TRegistryWriter final : public TWriter {
public:
    std::string FileName() const override { return "registry.txt"; }
    std::string Original() const override {
        return "DazIrever registry store 1\nkey \"Existing\"\nvalue \"Name\" \"old\"\n";
    }
    void Open(const std::string& path) override { FRegistry = std::make_unique<TRegistry>(path); }
    void Write() override {
        // A key that cannot be opened (or created) leaves none open: the write then fails too.
        FRegistry->OpenRegKey("Existing", true);
        FRegistry->WriteRegString("Name", kMarker + std::string(kGrowth, 'v'));
    }
    std::string CreateError(const std::string&) const override {
        return "Failed to set data for 'Name'";
    }
    std::string WriteError() const override { return "Failed to set data for 'Name'"; }
    std::string OpenError(const std::string& path) const override {
        return "The registry store " + path + " cannot be read";
    }
    // The store's folder is made on the first change. A store in a folder that others may
    // write to is not used.
    TOutcome Expected(const TFaultCase& fault) const override {
        if (fault.Fault == TFault::GroupSharedFile) return TOutcome::OpenError;
        return fault.Fault == TFault::MissingFolder ? TOutcome::Saved : fault.Outcome;
    }

private:
    std::unique_ptr<TRegistry> FRegistry;
};

const TFaultCase kFaults[] = {
    {TFault::None, "None", TOutcome::Saved, false},
    {TFault::FileSizeLimit, "FileSizeLimit", TOutcome::WriteError, false},
    {TFault::FullDisk, "FullDisk", TOutcome::WriteError, false},
    {TFault::MissingFolder, "MissingFolder", TOutcome::CreateError, false},
    {TFault::FolderAsTarget, "FolderAsTarget", TOutcome::CreateError, false},
    {TFault::SymbolicLink, "SymbolicLink", TOutcome::Saved, false},
    {TFault::DanglingLink, "DanglingLink", TOutcome::Saved, false},
    {TFault::LoopingLink, "LoopingLink", TOutcome::OpenError, false},
    {TFault::HardLink, "HardLink", TOutcome::Saved, false},
    {TFault::ReadOnlyFile, "ReadOnlyFile", TOutcome::CreateError, true},
    {TFault::ReadOnlyFolder, "ReadOnlyFolder", TOutcome::Saved, true},
    {TFault::ReadOnlyFolderShortWrite, "ReadOnlyFolderShortWrite", TOutcome::WriteError, true},
    {TFault::BackupIsAFile, "BackupIsAFile", TOutcome::Saved, false},
    {TFault::BackupIsAFolder, "BackupIsAFolder", TOutcome::Saved, false},
    {TFault::BackupIsADanglingLink, "BackupIsADanglingLink", TOutcome::Saved, false},
    {TFault::GroupSharedFile, "GroupSharedFile", TOutcome::Saved, true, {kGroup}},
    {TFault::AttributeAndAcl, "AttributeAndAcl", TOutcome::Saved, false},
    {TFault::StickyForeignLink, "StickyForeignLink", TOutcome::OpenError, false},
};

// An access ACL (the kernel's xattr form) giving user 65534 read access besides the mode bits.
std::string AclGivingNobodyRead() {
    std::string acl;
    const auto u16 = [&acl](unsigned v) {
        acl += static_cast<char>(v & 0xff);
        acl += static_cast<char>(v >> 8);
    };
    const auto u32 = [&u16](unsigned v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    u32(2);  // version
    const unsigned none = 0xffffffffu;
    const unsigned entries[][3] = {
        {0x01, 6, none}, {0x02, 4, 65534}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    for (const auto& entry : entries) {
        u16(entry[0]);
        u16(entry[1]);
        u32(entry[2]);
    }
    return acl;
}

// Owner, group, mode and every extended attribute of the file at path.
std::string Keeps(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "missing";
    std::string text = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                       std::to_string(st.st_mode & 07777);
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        text += " " + name + "=" + value;
        at += name.size() + 1;
    }
    return text;
}

struct TWriterCase {
    const char* Name;
    std::function<std::unique_ptr<TWriter>()> Make;
};

const TWriterCase kWriters[] = {
    {"Document", [] { return std::make_unique<TDocumentWriter>(); }},
    {"DocumentWithBackup", [] { return std::make_unique<TBackupDocumentWriter>(); }},
    {"StreamedSet", [] { return std::make_unique<TStreamedSetWriter>(); }},
    {"OptionsIni", [] { return std::make_unique<TOptionsWriter>(); }},
    {"RegistryStore", [] { return std::make_unique<TRegistryWriter>(); }},
};

// One writer under one fault, in root (a folder that everybody may write to). The writer's
// file is root/w/NAME; root/o holds link targets and second names.
void RunCase(TWriter& writer, const TFaultCase& fault, const std::string& root) {
    const std::string folder = root + "/w";
    const std::string other = root + "/o";
    const std::string path = folder + "/" + writer.FileName();
    const std::string elsewhere = other + "/" + writer.FileName();
    const std::string backup = path + ".bak";
    fs::create_directory(folder);
    fs::create_directory(other);

    // The file whose bytes must survive a failure, and the file that takes a success.
    std::string file = path;
    std::optional<TFileSizeLimit> limit;
    switch (fault.Fault) {
        case TFault::SymbolicLink:
            WriteBytes(elsewhere, writer.Original());
            fs::create_symlink("../o/" + writer.FileName(), path);
            file = elsewhere;
            break;
        case TFault::DanglingLink:
            fs::create_symlink("../o/" + writer.FileName(), path);
            file = elsewhere;
            break;
        case TFault::LoopingLink:
            fs::create_symlink("loop", path);
            fs::create_symlink(writer.FileName(), folder + "/loop");
            break;
        case TFault::HardLink:
            WriteBytes(path, writer.Original());
            fs::create_hard_link(path, elsewhere);
            break;
        case TFault::BackupIsAFile:
            WriteBytes(backup, kOldBackup);
            break;
        case TFault::BackupIsAFolder:
            fs::create_directory(backup);
            break;
        case TFault::BackupIsADanglingLink:
            fs::create_symlink("nowhere", backup);
            break;
        case TFault::StickyForeignLink:
            fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
            fs::create_symlink("../o/" + writer.FileName(), path);
            EXPECT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
            file = elsewhere;
            break;
        default:
            break;
    }
    if (!fs::exists(fs::symlink_status(path))) WriteBytes(path, writer.Original());
    if (fault.Fault == TFault::AttributeAndAcl) {
        const std::string note = "kept across saves";
        const std::string acl = AclGivingNobodyRead();
        EXPECT_EQ(::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0), 0);
        EXPECT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0),
                  0);
    }

    std::error_code missing;
    const bool existed = fs::is_regular_file(file, missing);
    const std::string before = existed ? ReadBytes(file) : std::string();

    std::optional<std::string> error;
    try {
        writer.Open(path);
    } catch (const Exception& e) {
        error = e.Message();
    }
    switch (fault.Fault) {
        case TFault::FileSizeLimit:
            limit.emplace(kSizeLimit);
            break;
        case TFault::MissingFolder:
            fs::remove_all(folder);
            break;
        case TFault::FolderAsTarget:
            fs::remove(path);
            fs::create_directory(path);
            break;
        case TFault::ReadOnlyFile:
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
            break;
        case TFault::ReadOnlyFolder:
        case TFault::ReadOnlyFolderShortWrite:
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            if (fault.Fault == TFault::ReadOnlyFolderShortWrite) limit.emplace(kSizeLimit);
            break;
        default:
            break;
    }
    const TListing folderBefore = FolderListing(folder);
    const TListing otherBefore = FolderListing(other);
    const std::string keeps = Keeps(file);

    try {
        if (!error) writer.Write();
    } catch (const Exception& e) {
        error = e.Message();
    }
    limit.reset();
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);

    TListing folderAfter = FolderListing(folder);
    TListing otherAfter = FolderListing(other);
    const std::string& name = writer.FileName();
    const TOutcome outcome = writer.Expected(fault);
    // A backup is made where a file stands under the name and its folder takes a new name.
    const std::string backupName = name + ".bak";
    const bool backupExpected =
        writer.MakesBackup() && existed && !folderBefore.count(backupName) &&
        (fault.Fault == TFault::None || fault.Fault == TFault::FileSizeLimit ||
         fault.Fault == TFault::FullDisk || fault.Fault == TFault::SymbolicLink ||
         fault.Fault == TFault::HardLink || fault.Fault == TFault::ReadOnlyFile ||
         fault.Fault == TFault::GroupSharedFile || fault.Fault == TFault::AttributeAndAcl);
    if (backupExpected) {
        EXPECT_EQ(folderAfter[backupName], "file " + before) << "no backup of the old file";
        folderAfter.erase(backupName);
    }
    switch (outcome) {
        case TOutcome::Saved: {
            ASSERT_FALSE(error) << *error;
            const std::string now = ReadBytes(file);
            EXPECT_NE(now.find(kMarker), std::string::npos) << "the new content is not in " << file;
            EXPECT_GT(now.size(), static_cast<std::size_t>(kGrowth));
            if (keeps != "missing") {
                EXPECT_EQ(Keeps(file), keeps) << "owner, group, mode or attributes changed";
            }
            // The saved file changes, and the backup appears where it was free to; nothing else.
            (file == path ? folderAfter : otherAfter).erase(name);
            TListing expectFolder = folderBefore;
            TListing expectOther = otherBefore;
            (file == path ? expectFolder : expectOther).erase(name);
            EXPECT_EQ(folderAfter, expectFolder) << "in the file's folder";
            EXPECT_EQ(otherAfter, expectOther) << "in the folder of the link targets";
            if (fault.Fault == TFault::SymbolicLink || fault.Fault == TFault::DanglingLink) {
                EXPECT_TRUE(fs::is_symlink(path)) << "the link was replaced by a file";
            }
            if (fault.Fault == TFault::HardLink) {
                // The usual replace: the name saved to takes the new content, other names keep
                // the old one.
                EXPECT_EQ(ReadBytes(elsewhere), before);
            }
            break;
        }
        case TOutcome::OpenError:
        case TOutcome::CreateError:
        case TOutcome::WriteError: {
            ASSERT_TRUE(error) << "the write reported success";
            EXPECT_EQ(*error, outcome == TOutcome::OpenError     ? writer.OpenError(path)
                              : outcome == TOutcome::CreateError ? writer.CreateError(path)
                                                                 : writer.WriteError());
            EXPECT_EQ(folderAfter, folderBefore) << "in the file's folder";
            EXPECT_EQ(otherAfter, otherBefore) << "in the folder of the link targets";
            // (Unless the fault itself took the file away.)
            if (fs::is_regular_file(file, missing)) {
                EXPECT_EQ(ReadBytes(file), before);
            }
            break;
        }
    }
}

using TParam = std::tuple<int, int>;

class WriteFaults : public ::testing::TestWithParam<TParam> {};

TEST_P(WriteFaults, LeaveTheOldFileOrWriteTheNewOne) {
    const TWriterCase& writerCase = kWriters[std::get<0>(GetParam())];
    const TFaultCase& fault = kFaults[std::get<1>(GetParam())];
    const TStateDir state;
    TTempDir dir;
    fs::permissions(dir.Path(), fs::perms::all);

    struct TUnmount {
        std::string Path;
        ~TUnmount() {
            if (!Path.empty()) ::umount2(Path.c_str(), MNT_DETACH);
        }
    } unmount;
    if (fault.Fault == TFault::FullDisk) {
        if (::mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
            GTEST_SKIP() << "cannot mount a small file system here";
        }
        unmount.Path = dir.Path();
    }
    if (fault.Fault == TFault::GroupSharedFile) {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another group";
        // The shared file belongs to root, in a folder that its group's members may write to.
        const std::unique_ptr<TWriter> writer = writerCase.Make();
        const std::string folder = dir.File("w");
        const std::string path = folder + "/" + writer->FileName();
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::all);
        WriteBytes(path, writer->Original());
        ASSERT_EQ(::chown(path.c_str(), 0, kGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    }
    const auto body = [&] {
        const std::unique_ptr<TWriter> writer = writerCase.Make();
        RunCase(*writer, fault, dir.Path());
    };
    if (!fault.Unprivileged) {
        body();
    } else if (!RunUnprivileged(body, fault.Groups)) {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    EXPECT_EQ(state.Copies(), TListing{}) << "a recovery copy was left";
}

INSTANTIATE_TEST_SUITE_P(
    AllWriters, WriteFaults,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWriters))),
                       ::testing::Range(0, static_cast<int>(std::size(kFaults)))),
    [](const ::testing::TestParamInfo<TParam>& param) {
        return std::string(kWriters[std::get<0>(param.param)].Name) + "_" +
               kFaults[std::get<1>(param.param)].Name;
    });

}  // namespace

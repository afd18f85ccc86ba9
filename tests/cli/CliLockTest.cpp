// Several writers of one file at once: the lock that every writing command holds from before it
// reads the file until the new file is in place. Real executables run side by side, a writer is
// killed while it holds the lock, and the commands that must (and must not) wait are listed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CliTestSupport.h"
#include "cli/CliCommands.h"
#include "ini/MemIniFile.h"
#include "platform/FileLock.h"

extern char** environ;

namespace {

const std::string kExe = DAZ_CLI_EXE;
const std::string kLockedSuffix = " is locked by another program\n";

// A running dazirever-cli with its standard streams where the test wants them.
struct TProcess {
    pid_t Pid = -1;
    std::string ErrPath;
};

// Starts the executable with args; standard input from /dev/null, standard output to outFd (or
// /dev/null when -1), standard error to errPath.
TProcess Start(const std::vector<std::string>& args, const std::string& errPath, int outFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words{kExe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    TProcess process;
    process.ErrPath = errPath;
    if (posix_spawn(&process.Pid, kExe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        process.Pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return process;
}

// The exit status; -1 when the process did not exit normally.
int Finish(const TProcess& process) {
    int status = 0;
    if (process.Pid < 0 || ::waitpid(process.Pid, &status, 0) != process.Pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TCliResult RunBinary(const std::vector<std::string>& args, const TTempDir& dir) {
    const TProcess process = Start(args, dir.File("stderr"));
    TCliResult result;
    result.Exit = Finish(process);
    result.Err = ReadBytes(dir.File("stderr"));
    return result;
}

// Whether another process (or open file) holds the lock of path now.
bool LockedElsewhere(const std::string& path) {
    TFileLock probe;
    return probe.Acquire(path, std::chrono::milliseconds{0}) == TLockResult::Busy;
}

TEST(CliLockTest, ConcurrentSetsOfDifferentKeysKeepEveryKeyOrFailForTheMissingOnes) {
    struct TRow {
        int Writers;
        int Rounds;
    };
    for (const TRow row : {TRow{2, 10}, TRow{8, 4}, TRow{40, 2}}) {
        for (int round = 0; round < row.Rounds; ++round) {
            SCOPED_TRACE(std::to_string(row.Writers) + " writers, round " + std::to_string(round));
            TTempDir dir;
            const std::string file = dir.File("shared.ini");
            WriteBytes(file, "[S]\r\nbase=0\r\n\r\n");
            std::vector<TProcess> writers;
            for (int i = 0; i < row.Writers; ++i) {
                const std::string n = std::to_string(i);
                writers.push_back(Start({"set", file, "S", "k" + n, "v" + n}, dir.File("err" + n)));
                ASSERT_GE(writers.back().Pid, 0);
            }
            std::vector<int> exits;
            for (const TProcess& writer : writers)
                exits.push_back(Finish(writer));

            const TMemIniFile doc(file);
            EXPECT_EQ(doc.GetString("S", "base", "missing"), "0");
            for (int i = 0; i < row.Writers; ++i) {
                const std::string n = std::to_string(i);
                const bool present = doc.GetString("S", "k" + n, "missing") == "v" + n;
                const std::string err = ReadBytes(writers[static_cast<std::size_t>(i)].ErrPath);
                if (exits[static_cast<std::size_t>(i)] == 0) {
                    EXPECT_TRUE(present) << "writer " << n << " exited 0 but its key is lost";
                    EXPECT_EQ(err, "");
                } else {
                    EXPECT_EQ(exits[static_cast<std::size_t>(i)], 2) << err;
                    EXPECT_EQ(err, "dazirever-cli: " + file + kLockedSuffix);
                    EXPECT_FALSE(present);
                }
            }
        }
    }
}

TEST(CliLockTest, AWriterKilledWhileHoldingTheLockBlocksNoOne) {
    TTempDir dir;
    const std::string file = dir.File("doc.ini");
    // Large enough that printing it fills a pipe that nobody reads.
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "key" + std::to_string(i) + "=some value\r\n";
    text += "\r\n";
    WriteBytes(file, text);
    const std::string before = ReadBytes(file);

    // The writer takes the lock, reads, changes, then blocks printing the document into a full
    // pipe, before its save: it holds the lock until it is killed.
    const std::string script = dir.File("script");
    WriteBytes(script, "set\tBig\tkilled\tyes\ncat\n");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string exe = kExe, command = "batch", fileArg = file;
    char* argv[] = {exe.data(), command.data(), fileArg.data(), nullptr};
    pid_t writer = -1;
    ASSERT_EQ(posix_spawn(&writer, kExe.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);

    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!LockedElsewhere(file) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(LockedElsewhere(file)) << "the writer never held the lock";

    // While it holds the lock, a writer that does not wait gives up and changes nothing.
    const TCliResult refused = RunBinary({"set", "--wait", "0", file, "Big", "other", "1"}, dir);
    EXPECT_EQ(refused.Exit, 2);
    EXPECT_EQ(refused.Err, "dazirever-cli: " + file + kLockedSuffix);
    EXPECT_EQ(ReadBytes(file), before);

    ASSERT_EQ(::kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFSIGNALED(status));
    ::close(pipeFds[0]);

    // The kernel dropped the killed writer's lock: the next writer needs no wait at all.
    const TCliResult next = RunBinary({"set", "--wait", "0", file, "Big", "after", "1"}, dir);
    EXPECT_EQ(next.Exit, 0) << next.Err;
    const TMemIniFile doc(file);
    EXPECT_EQ(doc.GetString("Big", "after", ""), "1");
    EXPECT_EQ(doc.GetString("Big", "killed", "never saved"), "never saved");
    EXPECT_EQ(doc.GetString("Big", "key19999", ""), "some value");
}

// Which commands take the lock: every command that writes FILE (or OUT), and no reading one.
TEST(CliLockTest, WritingCommandsGiveUpOnABusyLockReadingOnesDoNotWait) {
    struct TRow {
        std::vector<std::string> Args;
        std::string Stdin;
        bool Writes;
    };
    const std::vector<TRow> rows = {
        {{"set", "--wait", "0", "@FILE", "Main", "A", "2"}, "", true},
        {{"set", "--wait=0", "--backup", "@FILE", "Main", "A", "2"}, "", true},
        {{"del", "--wait", "0", "@FILE", "Main", "A"}, "", true},
        {{"erase", "--wait", "0", "@FILE", "Dup"}, "", true},
        {{"normalize", "--wait", "0", "@FILE"}, "", true},
        {{"replace", "--wait", "0", "@FILE", "1", "2"}, "", true},
        {{"replace", "--dry-run", "--wait", "0", "@FILE", "1", "2"}, "", false},
        {{"batch", "--wait", "0", "@FILE"}, "set\tS\tK\tV\n", true},
        {{"batch", "--wait", "0", "@FILE"}, "save\n", true},
        {{"batch", "--wait", "0", "@FILE"}, "get\tMain\tA\tnone\n", false},
        {{"batch", "--dry-run", "--wait", "0", "@FILE"}, "set\tS\tK\tV\n", false},
        {{"get", "@FILE", "Main", "A"}, "", false},
        {{"sections", "@FILE"}, "", false},
        {{"cat", "@FILE"}, "", false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Args[0] + " " + row.Args[1] + " " + row.Stdin);
        TTempDir dir;
        const std::string file = dir.File("doc.ini");
        WriteBytes(file, kDoc);
        TFileLock holder;
        ASSERT_EQ(holder.Acquire(file, std::chrono::milliseconds{0}), TLockResult::Locked);
        ASSERT_TRUE(holder.Held());
        const TCliResult r = RunInProcess(ExpandArgs(row.Args, dir), row.Stdin);
        if (row.Writes) {
            EXPECT_EQ(r.Exit, CliError);
            EXPECT_EQ(r.Err, "dazirever-cli: " + file + kLockedSuffix);
            EXPECT_EQ(r.Out, "");
        } else {
            EXPECT_EQ(r.Exit, CliOk) << r.Err;
        }
        EXPECT_EQ(ReadBytes(file), kDoc);
        EXPECT_EQ(CountEntries(dir.Path()), 1);  // no backup, no temporary file
    }
}

TEST(CliLockTest, OutputLocksTheFileItWritesAndAMissingFileItsFolder) {
    TTempDir dir;
    WriteBytes(dir.File("doc.ini"), kDoc);
    {
        // OUT does not exist yet: its folder stands for it.
        TFileLock holder;
        ASSERT_EQ(holder.Acquire(dir.File("out.ini"), std::chrono::milliseconds{0}),
                  TLockResult::Locked);
        const TCliResult r = RunInProcess(
            ExpandArgs({"set", "--wait", "0", "--output", "@OUT", "@FILE", "S", "K", "V"}, dir));
        EXPECT_EQ(r.Exit, CliError);
        EXPECT_EQ(r.Err, "dazirever-cli: " + dir.File("out.ini") + kLockedSuffix);
        EXPECT_FALSE(Exists(dir.File("out.ini")));
    }
    {
        // FILE's lock does not stop a command that only reads FILE.
        TFileLock holder;
        ASSERT_EQ(holder.Acquire(dir.File("doc.ini"), std::chrono::milliseconds{0}),
                  TLockResult::Locked);
        const TCliResult r = RunInProcess(
            ExpandArgs({"set", "--wait", "0", "--output", "@OUT", "@FILE", "S", "K", "V"}, dir));
        EXPECT_EQ(r.Exit, CliOk) << r.Err;
        EXPECT_TRUE(Exists(dir.File("out.ini")));
    }
    EXPECT_EQ(ReadBytes(dir.File("doc.ini")), kDoc);
}

TEST(CliLockTest, AWriterWaitsForAHolderThatLetsGo) {
    TTempDir dir;
    const std::string file = dir.File("doc.ini");
    WriteBytes(file, kDoc);
    auto holder = std::make_unique<TFileLock>();
    ASSERT_EQ(holder->Acquire(file, std::chrono::milliseconds{0}), TLockResult::Locked);
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder->Release();
    });
    const TCliResult r = RunInProcess({"set", "--wait", "60", file, "Main", "waited", "1"});
    release.join();
    EXPECT_EQ(r.Exit, CliOk) << r.Err;
    EXPECT_EQ(TMemIniFile(file).GetString("Main", "waited", ""), "1");
}

// Pipes, devices and sockets are no documents: refused at once, never read (a pipe with a
// writer that stays open would block a read for ever).
TEST(CliLockTest, OnlyRegularFilesAreOpened) {
    TTempDir dir;
    const std::string fifo = dir.File("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer that stays open: reading the pipe would wait for it.
    const int writerEnd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writerEnd, 0);
    const std::string socketPath = dir.File("socket.ini");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    for (const std::string& path : {fifo, std::string("/dev/null"), socketPath}) {
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"get", path, "S", "K", "D"},
                                                   {"sections", path},
                                                   {"cat", path},
                                                   {"set", path, "S", "K", "V"},
                                                   {"batch", path}}) {
            SCOPED_TRACE(args[0] + " " + path);
            const TCliResult r = RunBinary(args, dir);
            EXPECT_EQ(r.Exit, 2);
            EXPECT_EQ(r.Err, "dazirever-cli: Cannot open file " + path + "\n");
        }
    }
    ::close(writerEnd);
    ::close(sock);
}

}  // namespace

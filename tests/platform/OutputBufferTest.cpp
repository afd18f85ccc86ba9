// TOutputBuffer::AppendFile: a file's stretch between buffered bytes, in order, whether the
// kernel copies it (file to file) or it is read and written (to a pipe, which the kernel's copy
// does not take); and the ends it reports. ReplaceFileContent with a producer that throws.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "support/StateDir.h"
#include "support/TestFiles.h"
#include "support/Unprivileged.h"

namespace {

std::string Source() {
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    return bytes;
}

TEST(OutputBufferTest, AppendFileToAFileAndToAPipe) {
    TTempDir dir;
    const std::string bytes = Source();
    WriteBytes(dir.File("in"), bytes);
    const int in = ::open(dir.File("in").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    const std::string expected = "<" + bytes.substr(7, 250000) + ">";
    {
        const int out = ::open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        TOutputBuffer buffer(out);
        buffer.Append("<");
        EXPECT_EQ(buffer.AppendFile(in, 7, 250000), TOutputBuffer::TFileCopy::Done);
        buffer.Append(">");
        EXPECT_TRUE(buffer.Flush());
        EXPECT_EQ(buffer.Written(), expected.size());
        ::close(out);
        EXPECT_EQ(ReadBytes(dir.File("out")), expected);
    }
    {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ASSERT_GE(::fcntl(pipeFds[1], F_SETPIPE_SZ, 1 << 20), 1 << 18);
        TOutputBuffer buffer(pipeFds[1]);
        buffer.Append("<");
        EXPECT_EQ(buffer.AppendFile(in, 7, 250000), TOutputBuffer::TFileCopy::Done);
        buffer.Append(">");
        EXPECT_TRUE(buffer.Flush());
        ::close(pipeFds[1]);
        std::string got;
        char chunk[65536];
        for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
            got.append(chunk, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        EXPECT_EQ(got, expected);
    }
    {
        // Past the source's end: what it had is appended, and the end is told.
        const int out = ::open(dir.File("short").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        TOutputBuffer buffer(out);
        EXPECT_EQ(buffer.AppendFile(in, bytes.size() - 10, 100), TOutputBuffer::TFileCopy::Ended);
        EXPECT_TRUE(buffer.Flush());
        ::close(out);
        EXPECT_EQ(ReadBytes(dir.File("short")), bytes.substr(bytes.size() - 10));
    }
    {
        // A source that cannot be read.
        const int out = ::open(dir.File("none").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int writeOnly = ::open(dir.File("in").c_str(), O_WRONLY);
        TOutputBuffer buffer(out);
        EXPECT_EQ(buffer.AppendFile(writeOnly, 0, 100), TOutputBuffer::TFileCopy::ReadFailed);
        ::close(writeOnly);
        ::close(out);
    }
    ::close(in);
}

// A producer that throws after writing part of the new bytes: the exception reaches the caller,
// the file keeps its old bytes, and neither a temporary file nor a recovery copy is left, in a
// new file's write and in an in-place one (a folder that takes no new file).
TEST(ReplaceFileContentTest, AProducerThatThrowsLeavesTheFileAsItWas) {
    const TStateDir state;
    TTempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    const auto produce = [](TOutputBuffer& out) {
        out.Append(std::string(3 << 20, 'n'));
        throw std::runtime_error("given up");
    };
    const std::string path = dir.File("a.ini");
    WriteBytes(path, "[old]\n");
    EXPECT_THROW(ReplaceFileContent(path, 3 << 20, produce), std::runtime_error);
    EXPECT_TRUE(ReadBytes(path) == "[old]\n") << "the file was changed";
    EXPECT_EQ(CountEntries(dir.Path()), 1);

    const bool ran = RunUnprivileged([&] {
        const std::string folder = dir.File("w");
        const std::string file = folder + "/b.ini";
        std::filesystem::create_directory(folder);
        WriteBytes(file, "[old]\n");
        std::filesystem::permissions(
            folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THROW(ReplaceFileContent(file, 3 << 20, produce), std::runtime_error);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_TRUE(ReadBytes(file) == "[old]\n") << "the file was torn";
        EXPECT_EQ(CountEntries(folder), 1);
    });
    if (ran) {
        EXPECT_TRUE(state.Copies().empty()) << "a recovery copy was left";
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/TextRules.h"
#include "platform/Random.h"

// The lookup tables' hash is seeded per process: a file cannot be made to crowd the tables of
// every process alike. The test runs itself in three new processes, each printing its hash of a
// text with the process's seed.
TEST(Random, FoldedHashDiffersBetweenProcesses) {
    if (std::getenv("DAZ_PRINT_HASH")) {
        std::printf("hash=%llu\n",
                    static_cast<unsigned long long>(FoldedHash("key1", ProcessHashSeed())));
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        "DAZ_PRINT_HASH=1 '" + self + "' --gtest_filter=Random.FoldedHashDiffersBetweenProcesses";
    std::set<std::string> hashes;
    for (int run = 0; run < 3; ++run) {
        FILE* child = ::popen(command.c_str(), "r");
        ASSERT_NE(child, nullptr);
        char line[256];
        while (std::fgets(line, sizeof line, child)) {
            if (std::string(line).rfind("hash=", 0) == 0) hashes.insert(line);
        }
        ::pclose(child);
    }
    EXPECT_EQ(hashes.size(), 3u);
}

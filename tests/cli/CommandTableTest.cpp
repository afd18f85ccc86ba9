// The usage text that the command table generates lists every command once, where it is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CommandTable.h"

namespace {

// The word that starts at column in each line of text that reaches it.
std::vector<std::string> WordsAtColumn(const std::string& text, std::size_t column) {
    // A word counts when its first letter stands exactly at column, so the caller has to know
    // where the usage text puts its columns.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // Steps over the line end; after a final newline start equals text.size() and the loop
        // ends.
        start = end + 1;
        if (line.size() > column && line[column] != ' ') {
            // When no blank follows the word, the count becomes huge and substr cuts it off at the
            // end of the line.
            words.push_back(line.substr(column, line.find(' ', column) - column));
        }
    }
    return words;
}

// Comparing the whole list catches a missing, repeated or misplaced command alike; a new command
// has to be added here at its place in the table.
TEST(CommandTable, TheCommandLineUsageListsEachCommandOnceInOrder) {
    EXPECT_EQ(WordsAtColumn(CommandLineUsage(), 2),
              (std::vector<std::string>{"sections", "keys", "lines", "get", "set", "del", "erase",
                                        "normalize", "replace", "cat", "merge", "rename-section",
                                        "enable", "disable", "comments", "dump", "diff", "batch"}));
}

TEST(CommandTable, TheBatchUsageListsEachCommandOnceReadingLeftWritingRight) {
    const std::string usage = BatchUsage();
    EXPECT_EQ(WordsAtColumn(usage, 2),
              (std::vector<std::string>{"get", "number", "flag", "sections", "keys", "lines", "cat",
                                        "comments"}));
    // The right-hand commands start at column 48, so a change in the width of the left side has to
    // be followed here and in the loop below.
    EXPECT_EQ(WordsAtColumn(usage, 48),
              (std::vector<std::string>{"set", "setnumber", "setflag", "del", "erase", "save",
                                        "enable", "disable"}));
    for (const std::string& name : WordsAtColumn(usage, 48)) {
        const TCliCommand* command = FindCliCommand(name, TCommandUse::BatchLine);
        // ASSERT leaves the test on null, before the next line reads through the pointer.
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Kind, kWriting) << name;
    }
}

}  // namespace

/*
 * Runs command lines inside the test process and prepares their arguments. A test passes its words
 * through ExpandArgs, which puts in the paths of its temporary directory, and hands them to
 * RunInProcess. That gives RunCli string streams and returns the exit code with both outputs, so
 * no process is started.
 */
#include "CliTestSupport.h"

#include <filesystem>
#include <sstream>
#include <utility>

#include "cli/CliCommands.h"

bool Exists(const std::string& path) {
    // The error_code overload does not throw; a path that cannot be looked up simply counts as
    // absent.
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::vector<std::string> ExpandArgs(const std::vector<std::string>& args, const TTempDir& dir) {
    const std::pair<std::string, std::string> placeholders[] = {
        {"@FILE", dir.File("doc.ini")}, {"@OUT", dir.File("out.ini")}, {"@DIR", dir.Path()}};
    std::vector<std::string> expanded;
    for (std::string arg : args) {
        for (const auto& [name, value] : placeholders) {
            // One occurrence of each placeholder is replaced per word, so "@DIR/a.ini" works but a
            // second "@DIR" in the same word would stay.
            const std::size_t at = arg.find(name);
            if (at != std::string::npos) arg.replace(at, name.size(), value);
        }
        expanded.push_back(std::move(arg));
    }
    return expanded;
}

TCliResult RunInProcess(const std::vector<std::string>& args, const std::string& stdinText) {
    std::istringstream in(stdinText);
    std::ostringstream out;
    std::ostringstream err;
    TCliResult result;
    result.Exit = RunCli(args, in, out, err);
    result.Out = out.str();
    result.Err = err.str();
    return result;
}

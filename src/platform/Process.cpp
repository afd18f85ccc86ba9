/*
 * Starts a program directly with posix_spawnp and blocks until it ends, reducing the outcome to
 * true for exit status 0 and false otherwise.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

bool RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // Room for the program name and the closing null as well; the pointers borrow the strings'
    // storage, which outlives the spawn.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ready = true;
    for (int fd = 0; fd <= 2; ++fd) {
        ready = ready && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                                          fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    }
    pid_t child = -1;
    const bool started = ready && posix_spawnp(&child, program.c_str(), &actions, nullptr,
                                               argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    int status = 0;
    // A signal handler may interrupt the wait, so EINTR retries rather than leaving the child
    // unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

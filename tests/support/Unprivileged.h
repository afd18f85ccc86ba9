#pragma once
// Permission failures cannot be shown as root, which ignores permission bits. RunUnprivileged
// runs a test body as the unprivileged user 65534 in a child process when the test runs as root
// (directly otherwise), with the given supplementary groups; assertion failures in the child
// fail the test.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// False when the body could not run (no privileges to drop to): the caller skips.
inline bool RunUnprivileged(const std::function<void()>& body,
                            const std::vector<gid_t>& groups = {}) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(65534) != 0 ||
            ::setuid(65534) != 0) {
            ::_exit(200);
        }
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 200) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged part failed (its messages are above)";
    return true;
}

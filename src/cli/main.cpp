// dazirever-cli: scripts' access to the INI engine of Daz Irever. See CliUsage() for the commands.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "platform/SignalCleanup.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // An interrupted save leaves no temporary file behind.
    InstallSignalCleanup({SIGINT, SIGTERM, SIGHUP});
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunCli(args, std::cin, std::cout, std::cerr);
}

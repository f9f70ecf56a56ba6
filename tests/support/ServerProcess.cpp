/*
 * Forks and execs a helper command and blocks until its first stdout line arrives, which must
 * start with the port number. The object then owns the child until the destructor kills and reaps
 * it.
 */
#include "support/ServerProcess.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace wltest {

ServerProcess::ServerProcess(const std::vector<std::string>& command) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const auto& a : command) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // A failed exec leaves by _exit, so the forked copy of the test runs no exit handlers. The
        // pipe closes with it and the parent reads an empty line.
        _exit(127);
    }
    // Without this the read loop would not end when the child exits without printing.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(out[0]);
    try {
        port_ = std::stoi(line);
    } catch (const std::exception&) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("server did not report its port: \"" + line + "\"");
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ServerProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string SupportFile(const std::string& name) {
    return std::string(WL_SOURCE_DIR) + "/tests/support/" + name;
}

}  // namespace wltest

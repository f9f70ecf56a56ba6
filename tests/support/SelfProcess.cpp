/*
 * Starts /proc/self/exe with a gtest filter and reads the child's progress over a pipe whose write
 * end is the child's descriptor 3. The constructor spawns, ReadLine buffers and splits what
 * arrives, and Wait or Kill reaps the child. A pid_ above zero means a child still to be reaped,
 * which is what the destructor goes by.
 */
#include "support/SelfProcess.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wltest {

SelfProcess::SelfProcess(const std::string& gtestFilter,
                         const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        envText.emplace_back(*e);
    }
    for (const auto& [key, value] : env) {
        envText.push_back(key + "=" + value);
    }
    std::vector<char*> envp;
    // Pointers are taken after envText has its last entry, since a later push_back could move the
    // strings.
    for (auto& e : envText) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + gtestFilter;
    std::vector<char*> argv{self.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec; the duplicate at descriptor 3 stays open across the exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], kSelfProcessProgressFd);
    const int rc = posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, ReadLine would not see end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start the test binary again");
    }
    progress_ = fds[0];
}

SelfProcess::~SelfProcess() {
    if (pid_ > 0) {
        Kill();
    }
    if (progress_ >= 0) {
        close(progress_);
    }
}

std::string SelfProcess::ReadLine() {
    for (;;) {
        const auto newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        char chunk[256];
        const ssize_t n = read(progress_, chunk, sizeof chunk);
        if (n <= 0) {
            // At end of file or on a read error, an unfinished last line is still handed over; the
            // next call then returns empty.
            std::string rest = std::move(buffered_);
            buffered_.clear();
            return rest;
        }
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
}

int SelfProcess::Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) {
        return -1;
    }
    // Clears the id so the destructor cannot signal a process that later got the same number.
    pid_ = -1;
    if (WIFSIGNALED(status)) {
        // SIGKILL is 9, so a child ended by Kill gives 137.
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

void SelfProcess::Kill() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

}  // namespace wltest

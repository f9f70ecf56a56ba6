/*
 * Runs programs beside a test with fork and exec, and ends them with signals. In both classes a
 * positive pid_ means a child that has not been waited for. Once it has been, pid_ becomes -1
 * unless the object itself is going, so no later call signals a number the system may have given
 * to another process. VirtualDisplay also reads the display number from its child through a pipe
 * before its constructor returns.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wltest {
namespace {

// Runs in the forked child. The array points into command's own strings and ends with the null
// that execvp needs.
[[noreturn]] void Exec(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when the program could not be started; 127 is what a shell reports for that.
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(127);
}

// SIGKILL cannot be caught, so the blocking wait ends. The wait also keeps the child from staying
// as a zombie.
void KillAndWait(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

// Throws only when fork fails. A program that cannot be started shows up later as exit code 127.
ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::string& outputFile,
                           const std::vector<std::string>& environment) {
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            // Both streams share one open file and its position, so they do not overwrite each
            // other.
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        for (const auto& entry : environment) {
            // putenv keeps the pointer rather than a copy, which is fine as the strings live until
            // exec. Only the child's environment changes.
            putenv(const_cast<char*>(entry.c_str()));
        }
        Exec(command);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        KillAndWait(pid_);
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0) {
        return false;
    }
    // Does not block: waitpid gives 0 while the child runs. Once it has ended, its status is kept
    // so that Stop can still return the exit code.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProcess::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // One that does not end within a while is killed, so a hung child cannot hang
        // the test run; it then reads as ended by a signal.
        for (int i = 0; i < 300 && waitpid(pid_, &status_, WNOHANG) == 0; ++i) {
            usleep(100 * 1000);
        }
        // If the loop already collected the child, this call gives -1 rather than 0, so nothing is
        // killed and status_ keeps the real result.
        if (waitpid(pid_, &status_, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
        pid_ = -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid_ == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        Exec({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
              std::to_string(width) + "x" + std::to_string(height) + "x24"});
    }
    // The parent must drop its copy of the write end, or the read below would not see the end of
    // the pipe when Xvfb exits.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients; a broken one
    // closes the pipe, and one that hangs is given up on.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // The 20 seconds apply to each wait for a character. Reading "99" and a newline gives the name
    // ":99".
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    // No digit arrived, so the child is ended and name() stays empty.
    if (number.empty()) {
        KillAndWait(pid_);
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace wltest

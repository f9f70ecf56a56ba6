/*
 * Runs a helper program as a child process and ties its life to a PeerProcess object. There are
 * two ways to start: the child picks a port and prints it as its first line, read through a pipe,
 * or the caller names the port and the code polls until something accepts there. In both, the
 * object owns the pid before the waiting starts, so an exception on the way out destroys it and
 * ends the child.
 */
#include "support/PeerProcess.h"

#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wltest {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

pid_t Spawn(const std::vector<std::string>& command, int stdoutFd, bool withStderr) {
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        dup2(stdoutFd, STDOUT_FILENO);
        if (withStderr) {
            dup2(stdoutFd, STDERR_FILENO);
        }
        close(stdoutFd);
        std::vector<char*> argv;
        for (const auto& a : command) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    return pid;
}

// The guard matters: kill with -1, the pid of a moved-from object, would signal every process the
// user may signal. waitpid then collects the child so that no zombie stays.
void KillAndReap(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace

PeerProcess PeerProcess::ReportingPort(const std::vector<std::string>& command) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    PeerProcess peer;
    peer.pid_ = Spawn(command, out[1], false);
    // The parent must drop its copy of the write end; otherwise a child that dies silently would
    // give no end of file and the loop would wait out the whole timeout.
    close(out[1]);
    std::string line;
    // One deadline covers the whole line, so a child that prints slowly cannot extend it byte by
    // byte.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        // The count is checked before poll because a negative timeout would make poll wait for
        // ever.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        if (read(out[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    close(out[0]);  // it prints nothing more; its errors go to the test's stderr
    try {
        // stoi throws on an empty line, as after a timeout or an early exit, and on text that does
        // not start with a number.
        peer.port_ = std::stoi(line);
    } catch (const std::exception&) {
        throw std::runtime_error("peer did not report its port: \"" + line + "\"");
    }
    return peer;
}

PeerProcess PeerProcess::OnPort(const std::vector<std::string>& command, int port,
                                const std::string& logFile) {
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log < 0) {
        throw std::runtime_error("cannot write " + logFile);
    }
    PeerProcess peer;
    peer.pid_ = Spawn(command, log, true);
    close(log);
    peer.port_ = port;
    if (!WaitForListener(port, kStartTimeout)) {
        throw std::runtime_error(command[0] + " did not listen on port " + std::to_string(port));
    }
    return peer;
}

// The source is left with -1, so its destructor does not kill the process that now belongs to this
// object.
PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), port_(other.port_) {}

PeerProcess::~PeerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);
    }
    KillAndReap(pid_);
}

// A stopped process keeps its sockets open in the kernel, so connections stay up while the peer
// answers nothing. Needs an object that still holds its process.
void PeerProcess::Pause() {
    kill(pid_, SIGSTOP);
}
void PeerProcess::Resume() {
    kill(pid_, SIGCONT);
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed before returning, so nothing reserves the port; 0 means that binding or asking failed.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

std::vector<std::string> WsPeerCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command{kSystemPython,
                                     std::string(WL_SOURCE_DIR) + "/tests/support/ws_peer.py"};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// A connection succeeds once the peer listens, even before it calls accept, so the peer may see
// one that closes at once. A timeout of zero returns false without trying.
bool WaitForListener(int port, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // A new socket for each try, since one whose connect failed cannot portably be used again.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        if (ok) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace wltest

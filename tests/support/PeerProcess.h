#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace wltest {

// A network peer run beside a test (a script of tests/support, tinyproxy), on
// 127.0.0.1. Every wait is bounded; the process is killed by its id when this goes.
class PeerProcess {
  public:
    // The peer prints its port on the first line of stdout once it listens.
    static PeerProcess ReportingPort(const std::vector<std::string>& command);
    // The peer was told port (see FreePort) and listens once it accepts a connection;
    // its output goes to logFile.
    static PeerProcess OnPort(const std::vector<std::string>& command, int port,
                              const std::string& logFile);

    PeerProcess(PeerProcess&& other) noexcept;
    PeerProcess& operator=(PeerProcess&&) = delete;
    PeerProcess(const PeerProcess&) = delete;
    ~PeerProcess();

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // SIGSTOP / SIGCONT: a peer that is alive on the network and answers nothing.
    void Pause();
    void Resume();

  private:
    PeerProcess() = default;
    pid_t pid_ = -1;
    int port_ = 0;
};

// A port nobody listens on right now (bound and released; a tiny race is accepted).
int FreePort();

// Whether something accepts TCP connections on 127.0.0.1:port within timeout.
bool WaitForListener(int port, std::chrono::milliseconds timeout);

// The Python that sees Debian's packages (websockets), whatever is first on PATH.
inline const char* kSystemPython = "/usr/bin/python3";

// tests/support/ws_peer.py with its arguments (a mode, optionally --tls first).
std::vector<std::string> WsPeerCommand(const std::vector<std::string>& args);

}  // namespace wltest

#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace wltest {

// Runs a helper server (a script of tests/support) for one test: it must print its
// port on the first line of its output. The process is killed when this goes.
class ServerProcess {
  public:
    explicit ServerProcess(const std::vector<std::string>& command);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The absolute path of a file in tests/support.
std::string SupportFile(const std::string& name);

}  // namespace wltest

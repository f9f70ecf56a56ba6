#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace wltest {

// A program run beside a test, its standard output and error into a file; killed
// when this goes, if it is still running.
class ChildProcess {
  public:
    // environment: extra NAME=value entries.
    ChildProcess(const std::vector<std::string>& command, const std::string& outputFile,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Asks it to stop (SIGTERM) and waits, at most about 30 seconds before killing it;
    // its exit code, or -1 when a signal ended it.
    int Stop();
    bool running();

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// True when the program is on the PATH.
bool HaveProgram(const std::string& name);

// Xvfb on a display number it picks itself (-displayfd), stopped when this goes.
class VirtualDisplay {
  public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when Xvfb did not start.
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace wltest

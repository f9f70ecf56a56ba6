#pragma once

#include <map>
#include <string>

#include <sys/types.h>

namespace wltest {

// Runs this test binary again as a separate process, limited to the tests matching
// gtestFilter, with extra environment variables: how a test checks what survives a
// restart or a crash of the client process. The child's output goes to the test's
// output; what it writes to file descriptor 3 is what progress() reads.
class SelfProcess {
  public:
    SelfProcess(const std::string& gtestFilter, const std::map<std::string, std::string>& env);
    ~SelfProcess();
    SelfProcess(const SelfProcess&) = delete;
    SelfProcess& operator=(const SelfProcess&) = delete;

    // The next line the child wrote to descriptor 3; empty once it closed it.
    std::string ReadLine();
    // Waits for the child; its exit code, or 128 + signal when it was killed.
    int Wait();
    void Kill();

  private:
    pid_t pid_ = -1;
    int progress_ = -1;
    std::string buffered_;
};

// The descriptor a child started by SelfProcess writes its progress lines to.
inline constexpr int kSelfProcessProgressFd = 3;

}  // namespace wltest

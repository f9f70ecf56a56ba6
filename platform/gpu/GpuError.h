#pragma once

#include <stdexcept>
#include <string>

namespace platform::gpu {

// A device that cannot be opened, a shader that does not build, a file that cannot be
// written: the message names the thing and the reason.
class GpuError : public std::runtime_error {
  public:
    explicit GpuError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform::gpu

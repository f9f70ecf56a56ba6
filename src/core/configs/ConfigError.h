#pragma once

#include <stdexcept>
#include <string>

namespace core::configs {

// A lookup that cannot be made: an unregistered record type, a table or column the
// database lacks, a multi-id lookup on a table with too few id columns.
class ConfigError : public std::runtime_error {
  public:
    explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace core::configs

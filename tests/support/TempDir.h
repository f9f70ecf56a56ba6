#pragma once

#include <filesystem>
#include <string>

namespace wltest {

// A fresh folder for one test, removed with everything in it when the test ends.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.generic_string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace wltest

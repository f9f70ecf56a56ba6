#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/loop/Player.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace wltest {

// A resource server on 127.0.0.1 publishing the release already installed, so that the
// update flow checks and hands over without touching anything. With a player, its
// writable root becomes this temp dir and the update flow is pointed at the server;
// without one, data() and the environment() text are for a runner process.
class CurrentRelease {
  public:
    explicit CurrentRelease(platform::loop::Player* player = nullptr);
    ~CurrentRelease();
    CurrentRelease(const CurrentRelease&) = delete;
    CurrentRelease& operator=(const CurrentRelease&) = delete;

    // The writable root holding the installed tree and the preferences.
    std::filesystem::path data() const { return dir_.path() / "data"; }
    // WL_RES_URL=... WL_RES_PUBLIC_KEY=... for a shell command line.
    std::string environment() const;
    // The update flow has reached its comparison with the installed version.
    static bool Comparing();

  private:
    TempDir dir_;
    SigningKey key_;
    std::unique_ptr<ServerProcess> server_;
    bool configured_ = false;
};

}  // namespace wltest

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One command between the scripts and the game server; pooled by the object manager.
class NetCmdData {
  public:
    std::uint32_t firstVal = 0;
    std::uint32_t secondVal = 0;
    std::vector<std::uint8_t> cmdData;
    // Among its pool's spares (set by the pool's callbacks): a second hand-back is seen
    // at once, without searching the pool.
    bool pooled = false;
    // Handed to CmdHandler.OnRecvCmd and not yet back from the call (set by the receive
    // pass): a hand-back meanwhile is kept by the pass for the next message, not pooled.
    bool dispatching = false;

    // The hand-back of a record while it is dispatching: cleared and marked as among the
    // spares, as the pool would. False (nothing done) when it is not dispatching or is
    // back already.
    bool HandBackToPass() noexcept {
        if (!dispatching || pooled) {
            return false;
        }
        Clear();
        pooled = true;
        return true;
    }

    void Clear() noexcept {
        firstVal = 0;
        secondVal = 0;
        cmdData.clear();
    }
};

// A command record as scripts hold it (the Lua class NetCmdData): the shared record
// itself, so the one a script hands back to the pool is the one the pool handed out.
struct SharedNetCmdData {
    std::shared_ptr<NetCmdData> record = std::make_shared<NetCmdData>();
};

#pragma once

#include <cstdint>
#include <vector>

// One command between the scripts and the game server; pooled by the object manager.
class NetCmdData {
  public:
    std::uint32_t firstVal = 0;
    std::uint32_t secondVal = 0;
    std::vector<std::uint8_t> cmdData;

    void Clear() {
        firstVal = 0;
        secondVal = 0;
        cmdData.clear();
    }
};

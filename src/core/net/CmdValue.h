#pragma once

#include <cstdint>

namespace core::net {

// The command id of one message type: its group and its place in the group.
class CmdValue {
  public:
    std::uint32_t firstVal = 0;
    std::uint32_t secondVal = 0;

    // Both halves whole: (0, 200) and (1, 0) are different commands.
    std::uint64_t Key() const { return KeyOf(firstVal, secondVal); }
    static std::uint64_t KeyOf(std::uint32_t firstVal, std::uint32_t secondVal) {
        return (std::uint64_t{firstVal} << 32) | secondVal;
    }
    friend bool operator==(const CmdValue&, const CmdValue&) = default;
};

}  // namespace core::net

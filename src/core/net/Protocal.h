#pragma once

namespace core::net {

// Event codes of the connection's state, declared for scripts; the session sends none.
class Protocal {
  public:
    static constexpr int Connect = 101;
    static constexpr int Exception = 102;
    static constexpr int Disconnect = 103;
};

}  // namespace core::net

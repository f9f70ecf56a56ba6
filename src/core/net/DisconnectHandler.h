#pragma once

#include <cstdint>

#include "core/net/BaseHandler.h"

namespace tutorial {
class Person;
}

namespace core::net {

// The handler of command group 1; its one route, secondVal 1, is Login.
class DisconnectHandler : public BaseHandler {
  public:
    DisconnectHandler();

    void AddHandle() override;
    // The sample route: it does nothing with the user but count the call.
    void Login(const tutorial::Person& user);

    int loginCount() const { return loginCount_; }

  private:
    int loginCount_ = 0;
};

}  // namespace core::net

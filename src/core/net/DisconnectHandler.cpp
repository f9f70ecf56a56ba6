#include "core/net/DisconnectHandler.h"

#include <map>

#include "netproto/addressbook.pb.h"

namespace core::net {

DisconnectHandler::DisconnectHandler() {
    mFuncs = std::make_unique<std::map<std::uint32_t, std::function<void(const Message&)>>>();
    // Not through the virtual call: the constructor fills its own routes.
    DisconnectHandler::AddHandle();
}

void DisconnectHandler::AddHandle() {
    Route<tutorial::Person>(1, [this](const tutorial::Person& user) { Login(user); });
}

void DisconnectHandler::Login(const tutorial::Person& user) {
    (void)user;
    ++loginCount_;
}

}  // namespace core::net

/*
 * Looks up the callback for a secondVal and runs it; a derived class must create mFuncs before its
 * first Route, which dereferences it.
 */
#include "core/net/BaseHandler.h"

#include "platform/log/Log.h"

namespace core::net {

void BaseHandler::Proccess(const Message& message, std::uint32_t sec) {
    // Dispose leaves no map, so messages arriving after it are ignored.
    if (!mFuncs) {
        return;
    }
    const auto it = mFuncs->find(sec);
    if (it != mFuncs->end()) {
        it->second(message);
    }
}

void BaseHandler::Dispose() {
    mFuncs.reset();
}

void BaseHandler::WrongType(std::uint32_t sec, const Message& message,
                            const std::string& expected) {
    platform::log::Error("handler route " + std::to_string(sec) + " takes " + expected + ", not " +
                         message.GetDescriptor()->full_name() + "; dropped");
}

}  // namespace core::net

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

namespace core::net {

// Routes the decoded framework messages of one command group (a firstVal) by their
// secondVal to a callback.
class BaseHandler {
  public:
    using Message = google::protobuf::Message;
    template <class T>
    using CmdHandle = std::function<void(const T& cmd)>;

    virtual ~BaseHandler() = default;

    virtual void AddHandle() = 0;
    // The route of sec with message; nothing without one. A message of another type than
    // the route's is logged and dropped.
    virtual void Proccess(const Message& message, std::uint32_t sec);
    virtual void Dispose();

    bool HasRoute(std::uint32_t sec) const { return mFuncs && mFuncs->contains(sec); }

  protected:
    template <class T>
    void Route(std::uint32_t sec, CmdHandle<T> handle) {
        (*mFuncs)[sec] = [sec, handle = std::move(handle)](const Message& message) {
            if (const auto* typed = dynamic_cast<const T*>(&message)) {
                handle(*typed);
            } else {
                WrongType(sec, message, T::descriptor()->full_name());
            }
        };
    }

    std::unique_ptr<std::map<std::uint32_t, std::function<void(const Message&)>>> mFuncs;

  private:
    static void WrongType(std::uint32_t sec, const Message& message, const std::string& expected);
};

}  // namespace core::net

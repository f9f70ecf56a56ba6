#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <google/protobuf/message.h>

#include "core/net/CmdValue.h"

namespace core::net {

// The framework's message types by command id, with reusable message objects per id.
// Ids are keyed by both halves whole.
class AllCmdValueDatas {
  public:
    using Message = google::protobuf::Message;
    static constexpr std::size_t kObjectsPerType = 10;

    // InitCmdValues: the sample type tutorial.Person at (1, 2).
    void Init();

    // Registers the type of prototype under val; std::invalid_argument for a type name
    // or an id registered already.
    void AddCmdValue(const Message& prototype, CmdValue val);
    template <class T>
    void AddCmdValue(CmdValue val) {
        AddCmdValue(T::default_instance(), val);
    }

    // The id of the type; none, with "{0} is null" in the debug log, when unregistered.
    std::optional<CmdValue> GetCmdValue(std::string_view typeName) const;
    template <class T>
    std::optional<CmdValue> GetCmdValue() const {
        return GetCmdValue(T::descriptor()->full_name());
    }

    // A cleared message object of the id's type; null when the id has no type.
    std::unique_ptr<Message> GetCmdObj(std::uint32_t firstVal, std::uint32_t secondVal);
    // Back to the id's objects; dropped for an id without a type.
    void Release(std::unique_ptr<Message> message, std::uint32_t firstVal, std::uint32_t secondVal);
    std::size_t SpareObjects(std::uint32_t firstVal, std::uint32_t secondVal) const;

    void OnDispose();

  private:
    struct Registered {
        const Message* prototype = nullptr;
        std::vector<std::unique_ptr<Message>> spare;
    };

    std::map<std::string, CmdValue, std::less<>> cmdValues_;
    std::unordered_map<std::uint64_t, Registered> byKey_;
};

}  // namespace core::net

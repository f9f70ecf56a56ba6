/*
 * Maps message type names to command ids, and command ids to a prototype with a stock of spare
 * messages. AddCmdValue fills both maps together; GetCmdObj takes a message out and Release puts
 * it back under the same id. There is no lock, so callers must not overlap.
 */
#include "core/net/AllCmdValueDatas.h"

#include <stdexcept>
#include <utility>

#include "core/gameutil/DebuggerUtil.h"
#include "netproto/addressbook.pb.h"

namespace core::net {

void AllCmdValueDatas::Init() {
    AddCmdValue<tutorial::Person>({1, 2});
}

void AllCmdValueDatas::AddCmdValue(const Message& prototype, CmdValue val) {
    const std::string& name = prototype.GetDescriptor()->full_name();
    // Both checks come before the first insertion, so a refused registration leaves the two maps
    // unchanged.
    if (cmdValues_.contains(name)) {
        throw std::invalid_argument("message type " + name + " is registered already");
    }
    if (byKey_.contains(val.Key())) {
        throw std::invalid_argument("command (" + std::to_string(val.firstVal) + ", " +
                                    std::to_string(val.secondVal) + ") has a type already");
    }
    cmdValues_.emplace(name, val);
    Registered& entry = byKey_[val.Key()];
    // Kept as a bare pointer: the prototype must outlive the entry, as a generated type's default
    // instance does.
    entry.prototype = &prototype;
    for (std::size_t i = 0; i < kObjectsPerType; ++i) {
        entry.spare.emplace_back(prototype.New());
    }
}

std::optional<CmdValue> AllCmdValueDatas::GetCmdValue(std::string_view typeName) const {
    const auto it = cmdValues_.find(typeName);
    if (it == cmdValues_.end()) {
        gameutil::DebuggerUtil::LogError("{0} is null", {std::string(typeName)});
        return std::nullopt;
    }
    return it->second;
}

std::unique_ptr<google::protobuf::Message> AllCmdValueDatas::GetCmdObj(std::uint32_t firstVal,
                                                                       std::uint32_t secondVal) {
    const auto it = byKey_.find(CmdValue::KeyOf(firstVal, secondVal));
    if (it == byKey_.end()) {
        return nullptr;
    }
    auto& spare = it->second.spare;
    if (spare.empty()) {
        // The stock is no limit: with all ten spares out, the next caller gets a new message.
        return std::unique_ptr<Message>(it->second.prototype->New());
    }
    std::unique_ptr<Message> message = std::move(spare.back());
    spare.pop_back();
    // Cleared on the way out because Release stores messages as they come, even half parsed ones.
    message->Clear();
    return message;
}

void AllCmdValueDatas::Release(std::unique_ptr<Message> message, std::uint32_t firstVal,
                               std::uint32_t secondVal) {
    const auto it = byKey_.find(CmdValue::KeyOf(firstVal, secondVal));
    // The descriptor check keeps a message of another type from being handed out later under this
    // id.
    if (it == byKey_.end() || message == nullptr ||
        message->GetDescriptor() != it->second.prototype->GetDescriptor()) {
        return;
    }
    // With ten spares already there, the message is destroyed on return.
    if (it->second.spare.size() < kObjectsPerType) {
        it->second.spare.push_back(std::move(message));
    }
}

std::size_t AllCmdValueDatas::SpareObjects(std::uint32_t firstVal, std::uint32_t secondVal) const {
    const auto it = byKey_.find(CmdValue::KeyOf(firstVal, secondVal));
    return it != byKey_.end() ? it->second.spare.size() : 0;
}

void AllCmdValueDatas::OnDispose() {
    cmdValues_.clear();
    byKey_.clear();
}

}  // namespace core::net

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "LuaRuntime/LuaScriptGateway.h"
#include "core/manager/BaseManager.h"
#include "core/net/AllCmdValueDatas.h"
#include "core/net/BaseHandler.h"
#include "core/net/NetFrame.h"
#include "core/net/NetPools.h"
#include "platform/io/BinaryReader.h"

class NetCmdData;

namespace core::net {

// The received frames, one per pooled reader, decoded and dispatched once per update:
// script commands to CmdHandler.OnRecvCmd, framework messages to the handler of their
// command group.
class NetDataReceiveManager : public manager::BaseManager {
  public:
    static constexpr const char* kManagerName = "NetDataReceiveManager";
    // Where a received script command goes instead of the scripts (none: to
    // CmdHandler.OnRecvCmd); the record belongs to it from then on.
    using ScriptCommandSink = std::function<void(std::shared_ptr<NetCmdData> record)>;

    // Script commands reach CmdHandler.OnRecvCmd({record}).
    NetDataReceiveManager();

    // The queue, the handler map (InitHandler) and the message types.
    void Initialize() override;
    void OnUpdate(float deltaTime) override;
    void OnDispose() override {}

    // Queues one received frame (any thread); the queue owns the reader from here.
    void AddToDecodeCmds(std::shared_ptr<platform::io::BinaryReader> reader);
    // A DisconnectHandler for command group 1.
    void InitHandler();

    // Dispatches one frame; every failure is logged, none is raised. The reader goes
    // back to its pool afterwards (in an update, every reader at the end of the update).
    void Dispatch(std::shared_ptr<platform::io::BinaryReader> reader);

    std::size_t queued() const;
    AllCmdValueDatas& cmdValues() { return cmdValues_; }
    BaseHandler* handler(std::uint32_t firstVal) const;
    void SetHandler(std::uint32_t firstVal, std::unique_ptr<BaseHandler> handler);
    void SetScriptCommandSink(ScriptCommandSink sink) { sink_ = std::move(sink); }
    NetPools& pools() { return pools_; }

  private:
    // One update's dispatch: the script calls made as one series, and the record the
    // script handed back inside OnRecvCmd, kept for the next command instead of a round
    // through its pool (and its lock) per message.
    struct Pass {
        std::optional<LuaRuntime::LuaScriptGateway::KeptObjectCalls> calls;
        std::shared_ptr<NetCmdData> spare;
    };
    void DispatchFrame(platform::io::BinaryReader& reader, Pass& pass);
    void DispatchScriptCommand(const FrameHeader& header, std::size_t length,
                               std::shared_ptr<NetCmdData> record, Pass& pass);
    void Finish(Pass& pass);
    void DispatchMessage(const FrameHeader& header, platform::io::BinaryReader& reader);

    mutable std::mutex msgLock;
    std::vector<std::shared_ptr<platform::io::BinaryReader>> cmdData_;  // under msgLock
    std::vector<std::shared_ptr<platform::io::BinaryReader>> dispatching_;
    std::map<std::uint32_t, std::unique_ptr<BaseHandler>> mDispatchers;
    AllCmdValueDatas cmdValues_;
    ScriptCommandSink sink_;
    LuaRuntime::LuaScriptGateway::KeptArguments keptArguments_;
    NetPools pools_;
};

}  // namespace core::net

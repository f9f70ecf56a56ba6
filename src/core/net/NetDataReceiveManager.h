#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
    // Where a received script command goes; the record belongs to it from then on.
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
    // back to its pool before anything of the script's or a handler's runs.
    void Dispatch(std::shared_ptr<platform::io::BinaryReader> reader);

    std::size_t queued() const;
    AllCmdValueDatas& cmdValues() { return cmdValues_; }
    BaseHandler* handler(std::uint32_t firstVal) const;
    void SetHandler(std::uint32_t firstVal, std::unique_ptr<BaseHandler> handler);
    void SetScriptCommandSink(ScriptCommandSink sink) { sink_ = std::move(sink); }
    NetPools& pools() { return pools_; }

  private:
    void DispatchMessage(const FrameHeader& header,
                         std::shared_ptr<platform::io::BinaryReader> reader);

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

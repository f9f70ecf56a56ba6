/*
 * Queues received frames under a lock and works through them in order at each update. A frame's
 * header sends it either to the scripts as a pooled record or to a C++ handler as a parsed
 * protobuf message. The lock covers just the incoming queue; the dispatch buffer, handlers,
 * message types and kept arguments have none, so they belong to the updating thread. Initialize
 * sets up the built-in handler and message type, which framework messages need to get through.
 */
#include "core/net/NetDataReceiveManager.h"

#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "Client/Define/GameScripts.h"
#include "LuaRuntime/LuaScriptGateway.h"
#include "core/net/DisconnectHandler.h"
#include "core/net/NetCmdData.h"
#include "platform/log/Log.h"

namespace core::net {

namespace {

std::string Ids(const FrameHeader& h, std::size_t length) {
    return "kind " + std::to_string(h.kind) + ", command (" + std::to_string(h.firstVal) + ", " +
           std::to_string(h.secondVal) + "), " + std::to_string(length) + " bytes";
}

}  // namespace

NetDataReceiveManager::NetDataReceiveManager() = default;

void NetDataReceiveManager::Initialize() {
    {
        const std::lock_guard lock(msgLock);
        cmdData_.clear();
    }
    mDispatchers.clear();
    InitHandler();
    // Emptied first because registering a type twice throws: without this, a second Initialize
    // would fail in Init.
    cmdValues_.OnDispose();
    cmdValues_.Init();
}

void NetDataReceiveManager::InitHandler() {
    SetHandler(1, std::make_unique<DisconnectHandler>());
}

void NetDataReceiveManager::SetHandler(std::uint32_t firstVal,
                                       std::unique_ptr<BaseHandler> handler) {
    // Replaces and destroys the handler already set for the group, so a handler must not replace
    // itself while it is running. A null pointer leaves the group without a handler.
    mDispatchers[firstVal] = std::move(handler);
}

BaseHandler* NetDataReceiveManager::handler(std::uint32_t firstVal) const {
    const auto it = mDispatchers.find(firstVal);
    return it != mDispatchers.end() ? it->second.get() : nullptr;
}

void NetDataReceiveManager::AddToDecodeCmds(std::shared_ptr<platform::io::BinaryReader> reader) {
    if (reader == nullptr) {
        return;
    }
    const std::lock_guard lock(msgLock);
    cmdData_.push_back(std::move(reader));
}

std::size_t NetDataReceiveManager::queued() const {
    const std::lock_guard lock(msgLock);
    return cmdData_.size();
}

void NetDataReceiveManager::OnUpdate(float deltaTime) {
    (void)deltaTime;
    {
        // Taken out whole and dispatched outside the lock: a script that sends (or a
        // frame queued meanwhile) never waits on it.
        const std::lock_guard lock(msgLock);
        if (cmdData_.empty()) {
            return;
        }
        // The queue receives the other vector in exchange, so dispatching_ must be empty by now;
        // the previous pass leaves that to ReturnAll.
        std::swap(cmdData_, dispatching_);
    }
    Pass pass;
    const std::size_t n = dispatching_.size();
    std::size_t i = 0;
    try {
        for (; i < n; ++i) {
            // The walk touches each reader and then its bytes once: ask for the next early.
            if (i + 2 < n) {
                // The object is requested two steps ahead and its bytes one step ahead, since
                // finding the bytes means reading the object. At i = 3 this asks for reader 5 and
                // for the bytes of reader 4, whose object was requested at i = 2.
                __builtin_prefetch(dispatching_[i + 2].get());
            }
            if (i + 1 < n && dispatching_[i + 1] != nullptr) {
                __builtin_prefetch(dispatching_[i + 1]->RemainingView().data());
            }
            if (dispatching_[i] != nullptr) {
                DispatchFrame(*dispatching_[i], pass);
            }
        }
    } catch (...) {
        // Only running out of memory gets here. The frames not reached go back to the
        // front of the queue, in order, and none is dispatched twice.
        Finish(pass);
        {
            const std::lock_guard lock(msgLock);
            // Frames that arrived during the pass stay behind these older ones. With five frames
            // and a failure at i = 2, frames 3 and 4 go back.
            cmdData_.insert(
                cmdData_.begin(),
                std::make_move_iterator(dispatching_.begin() + static_cast<std::ptrdiff_t>(i + 1)),
                std::make_move_iterator(dispatching_.end()));
        }
        // Cuts off the moved-out entries but keeps the failing frame, so its reader is returned
        // along with those already dispatched.
        dispatching_.resize(i + 1);
        pools_.ReturnAll(dispatching_);
        throw;
    }
    Finish(pass);
    pools_.ReturnAll(dispatching_);  // one lock for the whole pass
}

void NetDataReceiveManager::Dispatch(std::shared_ptr<platform::io::BinaryReader> reader) {
    if (reader == nullptr) {
        return;
    }
    // A pass of its own for one frame: a record handed back during the call goes to the pool
    // straight away in Finish.
    Pass pass;
    DispatchFrame(*reader, pass);
    Finish(pass);
    pools_.Return(std::move(reader));
}

void NetDataReceiveManager::DispatchFrame(platform::io::BinaryReader& reader, Pass& pass) {
    const std::size_t length = reader.length();
    const std::optional<FrameHeader> header = ReadFrameHeader(reader);
    if (!header) {
        platform::log::Error("dropped a received frame shorter than its header: " +
                             std::to_string(length) + " bytes");
        return;
    }
    if (!header->IsScriptCommand()) {
        DispatchMessage(*header, reader);
        return;
    }
    // Moving the spare out leaves pass.spare null, so the same record cannot also be returned by
    // Finish.
    std::shared_ptr<NetCmdData> record =
        pass.spare != nullptr ? std::move(pass.spare) : pools_.Take<NetCmdData>();
    // A spare arrives here still marked as handed back. If the mark stayed, CallEnd would reuse
    // the record even when the script had kept it.
    record->pooled = false;
    record->firstVal = header->firstVal;
    record->secondVal = header->secondVal;
    // Reading the header has advanced the reader, so what remains is the payload.
    const auto payload = reader.RemainingView();
    record->cmdData.assign(payload.begin(), payload.end());  // keeps its capacity
    DispatchScriptCommand(*header, length, std::move(record), pass);
}

void NetDataReceiveManager::DispatchScriptCommand(const FrameHeader& header, std::size_t length,
                                                  std::shared_ptr<NetCmdData> record, Pass& pass) {
    try {
        // The sink's record never has dispatching set, so HandBackToPass declines it and the pass
        // does not keep it.
        if (sink_) {
            sink_(std::move(record));
            return;
        }
        using Scripts = Client::Define::GameScripts;
        if (!pass.calls) {
            // Opened at the first script command and reused for the rest of the pass; a pass
            // without one never opens it.
            pass.calls.emplace(Scripts::OnRecvCmd.table, Scripts::OnRecvCmd.name, keptArguments_);
        }
        // However the call ends: a record handed back inside it is kept for the next
        // command of the pass.
        struct CallEnd {
            std::shared_ptr<NetCmdData>& record;
            Pass& pass;
            ~CallEnd() {
                // Runs on a normal return and on an exception alike, before the catch below logs.
                // A record the script did not hand back is merely let go here, and the script's
                // own reference keeps it alive.
                record->dispatching = false;
                if (record->pooled) {
                    pass.spare = std::move(record);
                }
            }
        };
        record->dispatching = true;
        const CallEnd end{record, pass};
        // By the record's address: its userdata holds it, and the pool hands the same
        // records out again, so each keeps its userdata and array across messages.
        pass.calls->Call(record.get(), [&record] { return SharedNetCmdData{record}; });
    } catch (const std::exception& e) {
        platform::log::Error("CmdHandler.OnRecvCmd failed for " + Ids(header, length) + ": " +
                             e.what());
    }
}

void NetDataReceiveManager::Finish(Pass& pass) {
    pass.calls.reset();
    if (pass.spare != nullptr) {
        // Left true, the mark would claim that the record already lies among the pool's spares.
        pass.spare->pooled = false;  // it was the pass's, not the pool's
        pools_.Return(std::move(pass.spare));
    }
}

void NetDataReceiveManager::DispatchMessage(const FrameHeader& header,
                                            platform::io::BinaryReader& reader) {
    const std::size_t length = reader.length();
    std::unique_ptr<google::protobuf::Message> message =
        cmdValues_.GetCmdObj(header.firstVal, header.secondVal);
    if (message == nullptr) {
        platform::log::Error("dropped a framework message of no known type: " +
                             Ids(header, length));
        return;
    }
    const auto payload = reader.RemainingView();
    // A false result can also mean that a required field is missing. The partly filled message may
    // still go back, because GetCmdObj clears it before the next use.
    if (!message->ParseFromArray(payload.data(), static_cast<int>(payload.size()))) {
        platform::log::Error("dropped a framework message that does not parse as " +
                             message->GetDescriptor()->full_name() + ": " + Ids(header, length));
        cmdValues_.Release(std::move(message), header.firstVal, header.secondVal);
        return;
    }
    // A group without a handler drops its message here without a log entry.
    if (BaseHandler* route = handler(header.firstVal)) {
        try {
            route->Proccess(*message, header.secondVal);
        } catch (const std::exception& e) {
            // Caught here so that the message is still released below and the remaining frames of
            // the update are still dispatched.
            platform::log::Error("the handler of " + Ids(header, length) + " failed: " + e.what());
        }
    }
    cmdValues_.Release(std::move(message), header.firstVal, header.secondVal);
}

}  // namespace core::net

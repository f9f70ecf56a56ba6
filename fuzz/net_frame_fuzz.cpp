// Decodes arbitrary bytes as one received frame: the header, the command-key lookup and
// the protobuf payload. A frame is dispatched or dropped with a log line; nothing is
// raised, and a script command carries exactly the bytes after the header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "core/net/NetCmdData.h"
#include "core/net/NetDataReceiveManager.h"
#include "netproto/Client.pb.h"
#include "platform/io/BinaryReader.h"
#include "platform/log/Log.h"

namespace {

struct Decoder {
    core::net::NetDataReceiveManager receiver;
    std::size_t lastPayload = 0;
    bool gotCommand = false;

    Decoder() {
        platform::log::Logger::Engine().SetEnabled(false);
        receiver.Initialize();
        // A type whose route in group 1 expects another one, and a group without a handler.
        receiver.cmdValues().AddCmdValue<Pb::PersonMc>({1, 1});
        receiver.cmdValues().AddCmdValue<Pb::Man>({0, 200});
        receiver.SetScriptCommandSink([this](std::shared_ptr<NetCmdData> record) {
            gotCommand = true;
            lastPayload = record->cmdData.size();
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Decoder decoder;
    decoder.gotCommand = false;
    auto reader = std::make_shared<platform::io::BinaryReader>(std::span(data, size));
    decoder.receiver.Dispatch(std::move(reader));
    std::int32_t kind = 0;
    if (size >= 4) {
        std::memcpy(&kind, data, 4);  // little-endian host
    }
    const bool command = size >= 12 && kind == 1;
    if (decoder.gotCommand != command || (command && decoder.lastPayload != size - 12)) {
        std::abort();
    }
    return 0;
}

// Opens arbitrary bytes as a bundle and loads every asset it lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto bundle = platform::assets::Bundle::LoadFromMemory(
        std::vector<std::uint8_t>(data, data + size), error);
    if (!bundle) {
        return 0;
    }
    const auto entries = bundle->assets();
    for (const auto& e : entries) {
        bundle->LoadAsset(e.name, e.type);
    }
    bundle->Unload();
    return 0;
}

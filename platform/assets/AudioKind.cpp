// Audio clips: WAV or Ogg Vorbis bytes with their playing time.
#include "platform/assets/AssetKind.h"
#include "platform/assets/Decoders.h"
#include "platform/audio/AudioClip.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadAudio(const AssetLoad& load, std::string& why) {
    const auto length = AudioLength(load.bytes, why);
    if (!length) {
        return nullptr;
    }
    return std::make_unique<audio::AudioClip>(
        load.entry.name, *length, std::vector<std::uint8_t>(load.bytes.begin(), load.bytes.end()));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("audio"),
    .cppType = &typeid(audio::AudioClip),
    .load = &LoadAudio,
});

}  // namespace
}  // namespace platform::assets

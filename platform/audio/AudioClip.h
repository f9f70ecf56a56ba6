#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::audio {

// Sound data as it comes from a bundle: the encoded bytes and the length in seconds.
class AudioClip : public scene::Object {
  public:
    AudioClip() = default;
    AudioClip(std::string clipName, float lengthSeconds, std::vector<std::uint8_t> data = {})
        : length(lengthSeconds), bytes(std::move(data)) {
        set_name(std::move(clipName));
    }

    float length = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace platform::audio

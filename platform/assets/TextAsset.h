#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace platform::assets {

// Text (or any bytes) carried by a bundle as it was published.
class TextAsset : public scene::Object {
  public:
    TextAsset(std::string assetName, std::string content) : text(std::move(content)) {
        set_name(std::move(assetName));
    }
    const std::string text;
};

}  // namespace platform::assets

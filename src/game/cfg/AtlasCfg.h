#pragma once

#include <string>

namespace game::cfg {

// One entry of the atlas name index in typed form.
struct AtlasCfg {
    std::string iconName;
    std::string atlasName;
};

}  // namespace game::cfg

#include "platform/assets/Shader.h"

#include <array>
#include <memory>

namespace platform::assets {

Shader* Shader::Find(std::string_view shaderName) {
    // Built in, made once and kept for the life of the process like the engine's own.
    static const std::array<std::unique_ptr<Shader>, 5> builtins{
        std::make_unique<Shader>("UI/Default"), std::make_unique<Shader>("Sprites/Default"),
        std::make_unique<Shader>("Standard"), std::make_unique<Shader>("Unlit/Texture"),
        std::make_unique<Shader>("Particles/Standard Unlit")};
    for (const auto& s : builtins) {
        if (s->name() == shaderName) {
            return s.get();
        }
    }
    return nullptr;
}

}  // namespace platform::assets

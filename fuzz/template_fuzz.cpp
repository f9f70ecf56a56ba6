// Parses arbitrary text as a template; bad input must end in TemplateError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/scene/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        platform::scene::LoadContext context;
        context.resolveAsset = [](const nlohmann::json&, const std::type_info&) {
            return static_cast<platform::scene::Object*>(nullptr);
        };
        auto root = platform::scene::ParseTemplate(text, std::move(context));
    } catch (const platform::scene::TemplateError&) {
    }
    return 0;
}

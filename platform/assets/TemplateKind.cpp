// Templates (prefabs): JSON trees whose asset references resolve through the bundle or,
// for other bundles, through the resolver its owner set.
#include "platform/assets/AssetKind.h"
#include "platform/scene/Template.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadTemplate(const AssetLoad& load, std::string& /*why*/) {
    scene::LoadContext context;
    context.resolveAsset = load.resolveAsset;
    return scene::ParseTemplate(
        std::string_view(reinterpret_cast<const char*>(load.bytes.data()), load.bytes.size()),
        std::move(context));
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("template"),
    .cppType = &typeid(scene::GameObject),
    .phase = AssetPhase::Templates,
    .jsonFile = true,
    .load = &LoadTemplate,
});

}  // namespace
}  // namespace platform::assets

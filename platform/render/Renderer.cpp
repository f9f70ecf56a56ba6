/*
 * Holds a renderer's sorting layer and material and declares its stored fields. sharedMaterial_
 * names the assigned asset until material() is first called; from then on it names the clone that
 * instance_ owns.
 */
#include "platform/render/Renderer.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Layers.h"

namespace platform::render {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::string Renderer::sortingLayerName() const {
    return SortingLayer::IDToName(sortingLayerID_);
}

void Renderer::set_sortingLayerName(std::string_view name) {
    sortingLayerID_ = SortingLayer::NameToID(name);
}

void Renderer::set_sharedMaterial(assets::Material* material) {
    // Assigning the renderer's own instance back keeps it. Assigning another material, or null,
    // destroys the instance, so pointers earlier returned by material() must not be used after
    // that.
    if (material != instance_.get()) {
        instance_.reset();
    }
    sharedMaterial_ = material;
}

assets::Material* Renderer::material() {
    assets::Material* shared = sharedMaterial_.get();
    if (shared == nullptr) {
        return nullptr;
    }
    // True on the first call after a new material is assigned; later calls return the same
    // instance without cloning.
    if (shared != instance_.get()) {
        instance_ = shared->Clone();
        sharedMaterial_ = instance_.get();
    }
    return instance_.get();
}

}  // namespace platform::render

using platform::render::Renderer;

// The fields bind to the members directly, so loading a material does not run set_sharedMaterial.
// An older instance then no longer matches, and the next material() call replaces it.
WL_DECLARE_CLASS(Renderer, "platform.render.Renderer") {
    c.Base<platform::scene::Component>()
        .Field("enabled", &Renderer::enabled)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerID", &Renderer::sortingLayerID_)
        .Field("sharedMaterial", &Renderer::sharedMaterial_);
}

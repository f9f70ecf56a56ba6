#pragma once

#include <memory>
#include <string>

#include "platform/assets/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform::render {

// Something drawn: its place in the drawing order (sorting layer, then sorting order)
// and its material.
class Renderer : public scene::Component {
  public:
    Renderer();
    ~Renderer() override;

    bool enabled = true;
    int sortingOrder = 0;

    int sortingLayerID() const { return sortingLayerID_; }
    void set_sortingLayerID(int id) { sortingLayerID_ = id; }
    // The name of the sorting layer; an unknown name selects "Default".
    std::string sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);

    // The material asset as assigned, or the renderer's own instance once made.
    assets::Material* sharedMaterial() const { return sharedMaterial_.get(); }
    void set_sharedMaterial(assets::Material* material);
    // The renderer's own instance of its material, copied from the shared one on first
    // use, so changes reach this renderer only. Null when there is no material.
    assets::Material* material();

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    bool HasPropertyBlock() const { return !propertyBlock_.empty(); }

  private:
    friend struct scene::DeclareClass<Renderer>;
    int sortingLayerID_ = 0;
    scene::Ref<assets::Material> sharedMaterial_;
    std::unique_ptr<assets::Material> instance_;
    MaterialPropertyBlock propertyBlock_;
};

}  // namespace platform::render

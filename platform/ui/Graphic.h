#pragma once

#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/VertexHelper.h"

namespace platform::assets {
class Material;
class Texture;
}  // namespace platform::assets

namespace platform::render {
class Camera;
}

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

class Canvas;

// Something drawn in the UI that pointer events may hit. It keeps its geometry and
// rebuilds it in the canvas stage only after something that shapes it changed (its
// colour, size, sprite, text ...): a graphic that did not change emits nothing new.
//
// A subclass draws its own geometry by overriding OnPopulateMesh; components on the
// same object that implement IMeshModifier then edit it (shadows, outlines).
class Graphic : public scene::Behaviour, public CanvasElement {
  public:
    math::Color color() const { return color_; }
    void set_color(math::Color c);
    bool raycastTarget = true;

    // The texture the mesh samples; none draws in plain colour.
    virtual assets::Texture* mainTexture() const { return nullptr; }
    // The material drawn with; none is the renderer's default UI material.
    scene::Ref<assets::Material> material;
    virtual assets::Material* materialForRendering() const { return material.get(); }
    scene::RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) the object.
    Canvas* canvas() const;

    // Something that shapes the mesh changed: it is rebuilt in the next canvas stage.
    void SetVerticesDirty();
    // Something that changes the preferred size changed: the layout above reruns.
    void SetLayoutDirty();
    // The texture or material changed.
    void SetMaterialDirty();
    void SetAllDirty();
    bool verticesDirty() const { return verticesDirty_; }

    // The mesh as last built, in the rect transform's space; empty while culled.
    const UIMesh& mesh() const { return mesh_; }
    // How many times the mesh was built, and a number that changes with every build
    // (the renderer re-uploads when it changed).
    std::uint64_t meshBuildCount() const { return meshBuildCount_; }

    // Clipping by a rectangular mask above: the rectangle in the space of the root
    // canvas's rect transform. A culled graphic emits nothing and is not hit.
    void SetClipRect(math::Rect rect, bool enabled);
    bool clipEnabled() const { return clipEnabled_; }
    math::Rect clipRect() const { return clipRect_; }
    // How far in from the clip rectangle's edges the graphic fades out (0: a hard edge).
    void SetClipSoftness(math::Vector2 softness);
    math::Vector2 clipSoftness() const { return clipSoftness_; }
    void set_cull(bool cull);
    bool culled() const { return culled_; }

    // Whether a screen point hits the graphic beyond its rectangle test (masks, alpha
    // tests); the event system asks after the rectangle contains the point.
    virtual bool Raycast(math::Vector2 screenPoint, const render::Camera* eventCamera) const;

    // Builds the mesh now (the canvas stage calls it for queued graphics).
    void Rebuild(CanvasUpdate stage) override;
    int depth() const override;

  protected:
    // Fills vh with the graphic's geometry: by default one quad over its rect in its
    // colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;

  private:
    void UpdateGeometry();

    math::Color color_ = math::Color::white();
    UIMesh mesh_;
    std::uint64_t meshBuildCount_ = 0;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    bool clipEnabled_ = false;
    math::Rect clipRect_;
    math::Vector2 clipSoftness_;
    bool culled_ = false;
};

// A component that edits the geometry of the graphic on its object after it is built.
class IMeshModifier {
  public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

  protected:
    ~IMeshModifier() = default;
};

}  // namespace platform::ui

#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A component that edits the mesh of the graphic on its object while it is enabled.
// Turning it on or off, or changing what it does, rebuilds the graphic.
class BaseMeshEffect : public scene::Behaviour, public IMeshModifier {
  public:
    Graphic* graphic() const;
    void ModifyMesh(VertexHelper& vh) final;

  protected:
    virtual void Modify(VertexHelper& vh) = 0;
    // The graphic's mesh is built again in the next canvas stage.
    void Changed() const;
    void OnEnable() override;
    void OnDisable() override;
};

// A copy of the graphic offset by effectDistance and tinted, drawn under it.
class Shadow : public BaseMeshEffect {
  public:
    math::Color effectColor() const { return effectColor_; }
    void set_effectColor(math::Color c);
    // Rect units; each component is kept within +-600.
    math::Vector2 effectDistance() const { return effectDistance_; }
    void set_effectDistance(math::Vector2 d);
    // Whether the copy fades with each vertex of the graphic (its alpha times the
    // effect's) or keeps the effect's alpha.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void set_useGraphicAlpha(bool use);

  protected:
    void Modify(VertexHelper& vh) override;
    // Where the copies go, drawn in this order, all under the graphic.
    virtual std::vector<math::Vector2> Offsets() const { return {effectDistance_}; }

  private:
    math::Color effectColor_{0, 0, 0, 0.5f};
    math::Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// Four shadows, one toward each diagonal, so the graphic gets a rim all round.
class Outline : public Shadow {
  protected:
    std::vector<math::Vector2> Offsets() const override;
};

}  // namespace platform::ui

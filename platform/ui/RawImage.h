#pragma once

#include "platform/assets/Texture.h"
#include "platform/math/Rect.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A whole texture drawn over the rect (a picture downloaded or rendered at run time,
// which no sprite describes), through a window of its texture coordinates.
class RawImage : public Graphic {
  public:
    assets::Texture* texture() const { return texture_.get(); }
    void set_texture(assets::Texture* t);
    // The part of the texture shown, in texture coordinates (v = 0 at the bottom row);
    // a window larger than 0..1 repeats the texture, an offset one scrolls it.
    math::Rect uvRect() const { return uvRect_; }
    void set_uvRect(math::Rect r);

    assets::Texture* mainTexture() const override { return texture_.get(); }
    // Sizes the rect to the window's share of the texture's pixels.
    void SetNativeSize();

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    scene::Ref<assets::Texture> texture_;
    math::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace platform::ui

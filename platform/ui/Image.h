#pragma once

#include "platform/assets/Sprite.h"
#include "platform/math/Vector.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/layout/LayoutElement.h"

namespace platform::ui {

// A sprite drawn over the rect: stretched, nine-sliced by the sprite's borders, tiled,
// or partly filled (a progress bar, a cooldown clock). Without a sprite it draws a
// plain rectangle in its colour.
class Image : public Graphic, public ILayoutElement {
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };
    // What fillOrigin means for each method: the side or corner the fill grows from.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // The sprite asset (sprites arrive with the bundles).
    assets::Sprite* sprite() const { return sprite_.get(); }
    void set_sprite(assets::Sprite* s);
    // Drawn instead of sprite while set (a button's pressed look), leaving sprite as it is.
    assets::Sprite* overrideSprite() const { return overrideSprite_.get(); }
    void set_overrideSprite(assets::Sprite* s);
    // The one drawn: overrideSprite when set, else sprite.
    assets::Sprite* activeSprite() const;

    Type type() const { return type_; }
    void set_type(Type t);
    // Of the Filled type: how much shows, 0 to 1 (values outside are clamped).
    float fillAmount() const { return fillAmount_; }
    void set_fillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    // Changing the method puts the origin back to 0, which every method has.
    void set_fillMethod(FillMethod m);
    // One of the Origin enums of the fill method, as a number.
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void set_fillClockwise(bool clockwise);
    // Simple and Filled keep the sprite's proportions: fitted in the rect and placed by
    // the rect's pivot.
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool keep);
    // Sliced and Tiled: whether the middle part is drawn.
    bool fillCenter() const { return fillCenter_; }
    void set_fillCenter(bool fill);
    // Scales the borders and tiles of Sliced and Tiled: 2 draws them at half size.
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void set_pixelsPerUnitMultiplier(float m);
    // Sprite pixels per rect unit: the sprite's pixels per unit over the canvas's
    // reference (100).
    float pixelsPerUnit() const;
    bool hasBorder() const;

    // Sizes the rect to the sprite's pixels (anchors drawn together, so the size holds).
    void SetNativeSize();

    assets::Texture* mainTexture() const override;

    // Layout: the sprite's size is preferred; Sliced and Tiled need the borders.
    float minWidth() const override;
    float preferredWidth() const override;
    float minHeight() const override;
    float preferredHeight() const override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateTiled(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;
    // The rectangle the sprite covers: the rect, or fitted to the sprite's aspect.
    math::Vector4 DrawingDimensions(bool keepAspect) const;
    // The sprite's borders in rect units (pixels over multipliedPixelsPerUnit).
    math::Vector4 ScaledBorder() const;
    float multipliedPixelsPerUnit() const;
    void ShapeChanged();

    scene::Ref<assets::Sprite> sprite_;
    scene::Ref<assets::Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    float pixelsPerUnitMultiplier_ = 1;
};

}  // namespace platform::ui

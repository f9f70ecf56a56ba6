/*
 * Draws a sprite as a simple, sliced, tiled or filled mesh and reports the sizes that layout asks
 * for. Each setter returns early on an unchanged value, else stores it and marks the mesh, and the
 * layout too where the minimum or preferred size depends on it. OnPopulateMesh picks the generator
 * later, when the base class rebuilds. Texture, borders and sizes are all read from activeSprite,
 * so an override sprite replaces the normal one throughout.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {
namespace {

// The canvas's reference pixels per unit: a sprite of 100 pixels per unit draws one
// sprite pixel per rect unit.
constexpr float kReferencePixelsPerUnit = 100;

}  // namespace

void Image::set_sprite(assets::Sprite* s) {
    if (s == sprite_.get()) {
        return;
    }
    sprite_ = scene::Ref<assets::Sprite>(s);
    // A new sprite can change the texture, the mesh and the preferred size together, so all three
    // are marked.
    SetAllDirty();
}

void Image::set_overrideSprite(assets::Sprite* s) {
    if (s == overrideSprite_.get()) {
        return;
    }
    overrideSprite_ = scene::Ref<assets::Sprite>(s);
    SetAllDirty();
}

assets::Sprite* Image::activeSprite() const {
    // The override wins for as long as its reference yields an object; after that the normal
    // sprite shows again.
    if (assets::Sprite* o = overrideSprite_.get()) {
        return o;
    }
    return sprite_.get();
}

void Image::ShapeChanged() {
    SetVerticesDirty();
}

void Image::set_type(Type t) {
    if (t == type_) {
        return;
    }
    type_ = t;
    SetVerticesDirty();
    // Sliced and tiled images need their borders: the minimum size changes.
    SetLayoutDirty();
}

void Image::set_fillAmount(float amount) {
    // NaN needs its own case: clamp would let it through, and since NaN never equals itself, every
    // later call would look like a change. An amount of 1.7 is kept as 1.
    const float clamped = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (clamped == fillAmount_) {
        return;
    }
    fillAmount_ = clamped;
    ShapeChanged();
}

void Image::set_fillMethod(FillMethod m) {
    if (m == fillMethod_) {
        return;
    }
    fillMethod_ = m;
    // The origin's meaning depends on the method: 3 is a corner for Radial90 but has no
    // counterpart in Horizontal, which knows only 0 and 1. Set the method first and the origin
    // after it, or the origin is lost.
    fillOrigin_ = 0;
    ShapeChanged();
}

void Image::set_fillOrigin(int origin) {
    if (origin == fillOrigin_) {
        return;
    }
    // Stored as given, without a check against the range of the current method.
    fillOrigin_ = origin;
    ShapeChanged();
}

void Image::set_fillClockwise(bool clockwise) {
    if (clockwise == fillClockwise_) {
        return;
    }
    fillClockwise_ = clockwise;
    ShapeChanged();
}

void Image::set_preserveAspect(bool keep) {
    if (keep == preserveAspect_) {
        return;
    }
    preserveAspect_ = keep;
    ShapeChanged();
}

void Image::set_fillCenter(bool fill) {
    if (fill == fillCenter_) {
        return;
    }
    fillCenter_ = fill;
    ShapeChanged();
}

void Image::set_pixelsPerUnitMultiplier(float m) {
    // Below this the borders and tiles would grow without bound.
    const float kept = std::isfinite(m) ? std::max(m, 0.01f) : 1.0f;
    if (kept == pixelsPerUnitMultiplier_) {
        return;
    }
    pixelsPerUnitMultiplier_ = kept;
    ShapeChanged();
    // The borders scale with the multiplier, and the minimum size of sliced and tiled images is
    // made of them.
    SetLayoutDirty();
}

float Image::pixelsPerUnit() const {
    const assets::Sprite* s = activeSprite();
    // Sprite pixels per rect unit: a sprite of 200 pixels per unit gives 2, so 2 of its pixels
    // fill one unit. Without a sprite it is 1.
    return s != nullptr ? s->pixelsPerUnit() / kReferencePixelsPerUnit : 1.0f;
}

float Image::multipliedPixelsPerUnit() const {
    return pixelsPerUnit() * pixelsPerUnitMultiplier_;
}

bool Image::hasBorder() const {
    const assets::Sprite* s = activeSprite();
    if (s == nullptr) {
        return false;
    }
    const math::Vector4 b = s->border();
    // A border on a single side is enough.
    return b.x + b.y + b.z + b.w > 0;
}

math::Vector4 Image::ScaledBorder() const {
    const assets::Sprite* s = activeSprite();
    if (s == nullptr) {
        return {};
    }
    const math::Vector4 b = s->border();
    const float ppu = multipliedPixelsPerUnit();
    // From sprite pixels to rect units: a 20-pixel border at 200 pixels per unit is 10 units wide,
    // and 5 with a multiplier of 2.
    return {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
}

assets::Texture* Image::mainTexture() const {
    const assets::Sprite* s = activeSprite();
    return s != nullptr ? s->texture.get() : nullptr;
}

void Image::SetNativeSize() {
    const assets::Sprite* s = activeSprite();
    scene::RectTransform* rt = rectTransform();
    if (s == nullptr || rt == nullptr) {
        return;
    }
    // The multiplier is left out on purpose of size: it scales borders and tiles, not the image's
    // natural size. A 256 by 64 sprite at 200 pixels per unit becomes 128 by 32.
    const float ppu = pixelsPerUnit();
    // Brings the anchors together first, because sizeDelta is the size itself only when they
    // coincide; with stretched anchors it would be added to the parent's span.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({s->rect.width / ppu, s->rect.height / ppu});
    SetAllDirty();
}

// Only sliced and tiled images have a minimum, the two opposite borders side by side; borders of
// 10 and 6 units give 16. The other types may shrink to nothing.
float Image::minWidth() const {
    if (type_ != Type::Sliced && type_ != Type::Tiled) {
        return 0;
    }
    const math::Vector4 b = ScaledBorder();
    return b.x + b.z;
}

float Image::minHeight() const {
    if (type_ != Type::Sliced && type_ != Type::Tiled) {
        return 0;
    }
    const math::Vector4 b = ScaledBorder();
    return b.y + b.w;
}

// The same measure as SetNativeSize, whatever the type, so a sliced image also prefers its
// sprite's full width. It is 0 without a sprite.
float Image::preferredWidth() const {
    const assets::Sprite* s = activeSprite();
    return s != nullptr ? s->rect.width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
    const assets::Sprite* s = activeSprite();
    return s != nullptr ? s->rect.height / pixelsPerUnit() : 0;
}

// Runs from Graphic::UpdateGeometry, which has already ruled out a culled graphic and a missing
// rect transform. A type outside the four known values draws as Simple.
void Image::OnPopulateMesh(VertexHelper& vh) {
    switch (type_) {
        case Type::Sliced:
            GenerateSliced(vh);
            break;
        case Type::Tiled:
            GenerateTiled(vh);
            break;
        case Type::Filled:
            GenerateFilled(vh);
            break;
        case Type::Simple:
        default:
            GenerateSimple(vh);
            break;
    }
}

}  // namespace platform::ui

namespace {

using platform::assets::Sprite;
using platform::scene::Ref;
using platform::ui::Graphic;
using platform::ui::Image;

// Templates and copies carry the sprites as asset references.
Ref<Sprite> SpriteOf(const Image& i) {
    return Ref<Sprite>(i.sprite());
}
void SetSpriteOf(Image& i, const Ref<Sprite>& s) {
    // Goes through the setter, so a sprite that arrives from a template marks the image like any
    // other change.
    i.set_sprite(s.get());
}
Ref<Sprite> OverrideSpriteOf(const Image& i) {
    return Ref<Sprite>(i.overrideSprite());
}
void SetOverrideSpriteOf(Image& i, const Ref<Sprite>& s) {
    i.set_overrideSprite(s.get());
}

}  // namespace

// imageType and type reach the same setter. fillOrigin is a bare number that has to be read with
// the origin enum of the current fillMethod: 1 is Right for Horizontal, Top for Vertical, Left for
// Radial180 and Right again for Radial360.
WL_DECLARE_CLASS(Image, "platform.ui.Image") {
    c.Base<Graphic>()
        .Property("sprite", &SpriteOf, &SetSpriteOf)
        .Property("overrideSprite", &OverrideSpriteOf, &SetOverrideSpriteOf)
        // Templates name the component's class under "type", so they set this one.
        .Property("imageType", &Image::type, &Image::set_type)
        .ScriptProperty("type", &Image::type, &Image::set_type)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("fillMethod", &Image::fillMethod, &Image::set_fillMethod)
        .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
        .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
        .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
        .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
        .Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier,
                  &Image::set_pixelsPerUnitMultiplier)
        .Property("activeSprite", &Image::activeSprite)
        .Property("hasBorder", &Image::hasBorder)
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("mainTexture", &Image::mainTexture)
        .Property("minWidth", &Image::minWidth)
        .Property("preferredWidth", &Image::preferredWidth)
        .Property("minHeight", &Image::minHeight)
        .Property("preferredHeight", &Image::preferredHeight)
        .Method("SetNativeSize", &Image::SetNativeSize)
        .Enum("Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}})
        .Enum("FillMethod", {{"Horizontal", 0},
                             {"Vertical", 1},
                             {"Radial90", 2},
                             {"Radial180", 3},
                             {"Radial360", 4}})
        .Enum("OriginHorizontal", {{"Left", 0}, {"Right", 1}})
        .Enum("OriginVertical", {{"Bottom", 0}, {"Top", 1}})
        .Enum("Origin90", {{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}})
        .Enum("Origin180", {{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}})
        .Enum("Origin360", {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
}

/*
 * Draws one texture as a single quad over the object's rect, with the texture coordinates taken
 * from a window. The setters compare first and mark the graphic dirty on a real change, and the
 * quad is then produced in OnPopulateMesh from the rect, colour and window current at that time.
 */
#include "platform/ui/RawImage.h"

#include <cmath>

#include "platform/lua/ClassBuilder.h"
#include "platform/scene/RectTransform.h"

namespace platform::ui {

void RawImage::set_texture(assets::Texture* t) {
    if (t == texture_.get()) {
        return;
    }
    texture_ = scene::Ref<assets::Texture>(t);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(math::Rect r) {
    if (r == uvRect_) {
        return;
    }
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    const assets::Texture* t = texture_.get();
    scene::RectTransform* rt = rectTransform();
    if (t == nullptr || rt == nullptr) {
        return;
    }
    // The window scales the pixel size: a 256 pixel wide texture with a window width of 0.5 gives
    // 128, and a width of 2 gives 512.
    const float w = std::round(static_cast<float>(t->width) * uvRect_.width);
    const float h = std::round(static_cast<float>(t->height) * uvRect_.height);
    // Bringing the anchors together stops the parent's size from adding to the rect, so sizeDelta
    // below is the full size. This changes the object's anchoring for good.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({w, h});
    SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const math::Rect r = rectTransform()->rect();
    vh.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), color(), uvRect_.min(), uvRect_.max());
}

}  // namespace platform::ui

namespace {

using platform::assets::Texture;
using platform::scene::Ref;
using platform::ui::RawImage;

Ref<Texture> TextureOf(const RawImage& i) {
    return Ref<Texture>(i.texture());
}
void SetTextureOf(RawImage& i, const Ref<Texture>& t) {
    i.set_texture(t.get());
}

}  // namespace

WL_DECLARE_CLASS(RawImage, "platform.ui.RawImage") {
    c.Base<platform::ui::Graphic>()
        .Property("texture", &TextureOf, &SetTextureOf)
        .Property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect)
        .Property("mainTexture", &RawImage::mainTexture)
        .Method("SetNativeSize", &RawImage::SetNativeSize);
}

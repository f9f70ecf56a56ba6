/*
 * Keeps a label's string and layout settings, and turns them into mesh quads. Setters store a
 * value and mark what it affects as dirty; OnPopulateMesh later runs generator_ over the current
 * settings and copies its quads out. Index and link lookups read that same generator, so they
 * describe the last build, while preferred sizes are worked out in a separate one. While enabled,
 * the label also listens for glyphs moving in the shared atlas and marks its mesh dirty again.
 */
#include "platform/ui/Text.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform::ui {

namespace {

// Tells the setter whether anything changed, so setting an equal value costs no new mesh or
// layout.
template <class V>
bool Assign(V& field, V value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

}  // namespace

void Text::Changed() {
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_text(std::string value) {
    if (Assign(text_, std::move(value))) {
        Changed();
    }
}

// Null is accepted and clears the font. A change marks everything dirty, where the other setters
// mark only vertices, or vertices and layout.
void Text::set_font(assets::Font* f) {
    if (f == font_.get()) {
        return;
    }
    font_ = f;
    SetAllDirty();
}

void Text::set_fontSize(int v) {
    if (Assign(fontSize_, v)) {
        Changed();
    }
}

void Text::set_fontStyle(FontStyle v) {
    if (Assign(fontStyle_, v)) {
        Changed();
    }
}

void Text::set_lineSpacing(float v) {
    if (Assign(lineSpacing_, v)) {
        Changed();
    }
}

// Alignment shifts lines inside the rect without altering the preferred sizes, so the layout above
// need not run again.
void Text::set_alignment(Anchor v) {
    if (Assign(alignment_, v)) {
        SetVerticesDirty();
    }
}

void Text::set_horizontalOverflow(HorizontalWrapMode v) {
    if (Assign(horizontalOverflow_, v)) {
        Changed();
    }
}

void Text::set_verticalOverflow(VerticalWrapMode v) {
    if (Assign(verticalOverflow_, v)) {
        Changed();
    }
}

void Text::set_resizeTextForBestFit(bool v) {
    if (Assign(bestFit_, v)) {
        Changed();
    }
}

void Text::set_resizeTextMinSize(int v) {
    if (Assign(minSize_, v)) {
        Changed();
    }
}

void Text::set_resizeTextMaxSize(int v) {
    if (Assign(maxSize_, v)) {
        Changed();
    }
}

void Text::set_supportRichText(bool v) {
    if (Assign(richText_, v)) {
        Changed();
    }
}

void Text::set_alignByGeometry(bool v) {
    if (Assign(alignByGeometry_, v)) {
        SetVerticesDirty();
    }
}

// The same texture for every label, whatever its font, since all glyphs come from the shared
// atlas.
assets::Texture* Text::mainTexture() const {
    return &text::FontLibrary::Shared().atlas().texture();
}

// Both drawing and measuring take their settings from here, so a new layout setting must be copied
// in this method to have an effect on either. The label's colour travels with them and comes back
// on each quad.
text::TextSettings Text::GenerationSettings(math::Rect box) const {
    text::TextSettings s;
    s.font = text::FontLibrary::Shared().FaceFor(font_.get());
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = minSize_;
    s.resizeTextMaxSize = maxSize_;
    s.richText = richText_;
    s.alignByGeometry = alignByGeometry_;
    s.color = color();
    s.rect = box;
    return s;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const scene::RectTransform* rt = rectTransform();
    // With no rect nothing is added, and generator_ keeps the layout of its previous build.
    if (rt == nullptr) {
        return;
    }
    // Laying out text can add glyphs to the atlas, which may call this label's own listener. The
    // flag keeps that from marking the mesh dirty while it is being built.
    populating_ = true;
    text::FontLibrary& library = text::FontLibrary::Shared();
    generator_.Populate(text_, GenerationSettings(rt->rect()), &library.atlas());
    populating_ = false;
    // Each quad is added, those without area too. Skipping them would move later characters off
    // their vertices: character 3 has to own vertices 12 to 15. Positions stay in the rect
    // transform's space, at z 0.
    generator_.ForEachQuad([&vh](const text::CharacterQuad& q) {
        std::array<UIVertex, 4> quad;
        for (std::size_t k = 0; k < 4; ++k) {
            quad[k].position = {q.corners[k].x, q.corners[k].y, 0};
            quad[k].color = q.color;
            quad[k].uv0 = q.uv[k];
        }
        vh.AddUIVertexQuad(quad);
    });
}

// The listener captures this and is held in atlasMoved_, so it lasts until OnDisable resets it.
void Text::OnEnable() {
    Graphic::OnEnable();
    // Growth or a new page of the atlas moves glyphs: draw again with their new places.
    atlasMoved_ = text::FontLibrary::Shared().atlas().Listen([this] {
        if (!populating_) {
            SetVerticesDirty();
        }
    });
}

void Text::OnDisable() {
    atlasMoved_.Reset();
    Graphic::OnDisable();
}

// Measured in measure_, not generator_: otherwise asking for a size would replace the drawn
// layout, and lookups would no longer match what is on screen. A label without a rect is measured
// with an empty one.
float Text::preferredWidth() const {
    const scene::RectTransform* rt = rectTransform();
    return measure_.GetPreferredWidth(
        text_, GenerationSettings(rt != nullptr ? rt->rect() : math::Rect{}));
}

// Text wraps at the rect's present width, so the width has to be settled before the height is
// asked for.
float Text::preferredHeight() const {
    const scene::RectTransform* rt = rectTransform();
    return measure_.GetPreferredHeight(
        text_, GenerationSettings(rt != nullptr ? rt->rect() : math::Rect{}));
}

// After set_text the answer still refers to the old string until the mesh is built again.
int Text::GetCharacterIndexAt(math::Vector2 localPoint) const {
    return generator_.CharacterIndexAt(localPoint);
}

int Text::GetLineIndexAt(math::Vector2 localPoint) const {
    return generator_.LineIndexAt(localPoint);
}

// The name is copied out, so the result stays valid when a later build replaces the links. A link
// with an empty name reads the same as no link.
std::string Text::GetLinkAt(math::Vector2 localPoint) const {
    const text::LinkInfo* link = generator_.LinkAt(localPoint);
    return link != nullptr ? link->name : std::string();
}

std::string Text::FindLinkAtScreenPoint(math::Vector2 screenPoint,
                                        const render::Camera* eventCamera) const {
    const scene::RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return {};
    }
    // The rect is upright on screen, so its screen bounds map linearly onto it.
    const auto [lo, hi] = RectTransformUtility::ScreenBounds(*rt, eventCamera);
    const math::Rect r = rt->rect();
    // Bounds without width or height would divide by zero below.
    if (hi.x <= lo.x || hi.y <= lo.y) {
        return {};
    }
    // The point's share of the screen bounds is applied to the rect. With bounds from 100 to 300,
    // a screen x of 150 is a share of 0.25; in a rect 400 wide starting at -200 that gives -100. A
    // point outside the bounds is not clamped and lands outside the rect.
    const math::Vector2 local{r.xMin() + (screenPoint.x - lo.x) / (hi.x - lo.x) * r.width,
                              r.yMin() + (screenPoint.y - lo.y) / (hi.y - lo.y) * r.height};
    return GetLinkAt(local);
}

}  // namespace platform::ui

using platform::ui::Graphic;
using platform::ui::Text;

// Setters are bound rather than fields, so a write from a script marks the label dirty as one from
// C++ does. The font is wrapped in a Ref because its accessors use raw pointers. characterCount,
// lineCount and fontSizeUsedForBestFit come from the last mesh build, whereas the preferred sizes
// are measured when read.
WL_DECLARE_CLASS(Text, "platform.ui.Text") {
    c.Base<Graphic>()
        .Property("text", &Text::text, &Text::set_text)
        .Property(
            "font",
            [](const Text& t) { return platform::scene::Ref<platform::assets::Font>(t.font()); },
            [](Text& t, const platform::scene::Ref<platform::assets::Font>& f) {
                t.set_font(f.get());
            })
        .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::set_fontStyle)
        .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
        .Property("alignment", &Text::alignment, &Text::set_alignment)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit,
                  &Text::set_resizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize)
        .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
        .Property("alignByGeometry", &Text::alignByGeometry, &Text::set_alignByGeometry)
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight)
        .Property("characterCount",
                  [](const Text& t) { return t.cachedTextGenerator().characterCount(); })
        .Property("lineCount", [](const Text& t) { return t.cachedTextGenerator().lineCount(); })
        .Property("fontSizeUsedForBestFit",
                  [](const Text& t) { return t.cachedTextGenerator().fontSizeUsedForBestFit(); })
        .Method("GetCharacterIndexAt", &Text::GetCharacterIndexAt, {"localPoint"})
        .Method("GetLineIndexAt", &Text::GetLineIndexAt, {"localPoint"})
        .Method("GetLinkAt", &Text::GetLinkAt, {"localPoint"})
        .Method("FindLinkAtScreenPoint", &Text::FindLinkAtScreenPoint,
                {"screenPoint", "eventCamera"});
}

namespace platform::ui {
namespace {
// Empty types that exist to give each enum table below a class of its own to be declared under.
struct TextEnumNames {};
struct FontStyleNames {};
struct HorizontalWrapNames {};
struct VerticalWrapNames {};
}  // namespace
}  // namespace platform::ui

// Each number is row * 3 + column, counted from the upper left: MiddleRight is 1 * 3 + 2 = 5. They
// match the TextAnchor enum in TextAnchor.h.
WL_DECLARE_CLASS(platform::ui::TextEnumNames, "platform.ui.TextAnchor") {
    c.Enum("", {{"UpperLeft", 0},
                {"UpperCenter", 1},
                {"UpperRight", 2},
                {"MiddleLeft", 3},
                {"MiddleCenter", 4},
                {"MiddleRight", 5},
                {"LowerLeft", 6},
                {"LowerCenter", 7},
                {"LowerRight", 8}});
}
// The values combine as bits: Bold 1 and Italic 2 together make BoldAndItalic 3.
WL_DECLARE_CLASS(platform::ui::FontStyleNames, "platform.ui.FontStyle") {
    c.Enum("", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
}
WL_DECLARE_CLASS(platform::ui::HorizontalWrapNames, "platform.ui.HorizontalWrapMode") {
    c.Enum("", {{"Wrap", 0}, {"Overflow", 1}});
}
WL_DECLARE_CLASS(platform::ui::VerticalWrapNames, "platform.ui.VerticalWrapMode") {
    c.Enum("", {{"Truncate", 0}, {"Overflow", 1}});
}

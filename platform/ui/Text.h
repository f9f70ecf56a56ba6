#pragma once

#include <string>

#include "platform/assets/Font.h"
#include "platform/scene/Ref.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextGenerator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/layout/LayoutElement.h"

namespace platform::ui {

// A UI label: its string laid out in its rect (platform::text::TextGenerator) and drawn
// from the shared glyph atlas, one quad per UTF-16 code unit of the string, tags
// included (a tag's quads have no area), so character i owns vertices 4i..4i+3. With
// no font it draws with the client's default font; with no font at all, nothing.
class Text : public Graphic, public ILayoutElement {
  public:
    using Anchor = text::TextAnchor;
    using HorizontalWrapMode = text::HorizontalWrapMode;
    using VerticalWrapMode = text::VerticalWrapMode;
    using FontStyle = text::FontStyle;

    const std::string& text() const { return text_; }
    // Virtual so a label that rewrites what scripts set (rich text with links) can.
    virtual void set_text(std::string value);
    assets::Font* font() const { return font_.get(); }
    void set_font(assets::Font* f);
    int fontSize() const { return fontSize_; }
    void set_fontSize(int v);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle v);
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float v);
    Anchor alignment() const { return alignment_; }
    void set_alignment(Anchor v);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode v);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(VerticalWrapMode v);
    bool resizeTextForBestFit() const { return bestFit_; }
    void set_resizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return minSize_; }
    void set_resizeTextMinSize(int v);
    int resizeTextMaxSize() const { return maxSize_; }
    void set_resizeTextMaxSize(int v);
    bool supportRichText() const { return richText_; }
    void set_supportRichText(bool v);
    bool alignByGeometry() const { return alignByGeometry_; }
    void set_alignByGeometry(bool v);

    // The glyph atlas page.
    assets::Texture* mainTexture() const override;

    // Unwrapped width at the font size; height when wrapped at the rect's width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }

    // The layout of the last mesh build: character quads, lines, links, the size best
    // fit chose (positions in the rect transform's space, as the mesh).
    const text::TextGenerator& cachedTextGenerator() const { return generator_; }
    // Lookups in the rect transform's space, on the last build: -1 or "" for none.
    int GetCharacterIndexAt(math::Vector2 localPoint) const;
    int GetLineIndexAt(math::Vector2 localPoint) const;
    std::string GetLinkAt(math::Vector2 localPoint) const;
    // The same for a screen point, through the rect transform and the event camera.
    std::string FindLinkAtScreenPoint(math::Vector2 screenPoint,
                                      const render::Camera* eventCamera) const;

    // The settings the layout runs with, for a box in the rect transform's space.
    text::TextSettings GenerationSettings(math::Rect box) const;

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // A change that moves glyphs: new mesh and, for the layout above, new sizes.
    void Changed();

    std::string text_;
    scene::Ref<assets::Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    Anchor alignment_ = Anchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    bool richText_ = true;
    bool alignByGeometry_ = false;

    text::TextGenerator generator_;
    mutable text::TextGenerator measure_;  // preferred sizes, apart from the drawn layout
    text::GlyphAtlas::Listener atlasMoved_;
    bool populating_ = false;
};

}  // namespace platform::ui

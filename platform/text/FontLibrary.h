#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Font.h"
#include "platform/scene/Ref.h"
#include "platform/text/FontFace.h"
#include "platform/text/GlyphAtlas.h"

namespace platform::text {

// The fonts text draws with and the one glyph atlas they share: the client's default
// font (a CJK-capable system font, or the file a setting names) and a face for every
// published font asked for, made on first use and dropped once the font is gone.
class FontLibrary {
  public:
    // The process's library, which UI texts draw from.
    static FontLibrary& Shared();

    // The files tried, in order, when no path is given.
    static const std::vector<std::string>& DefaultFontCandidates();
    // Loads the default font from path, or the first candidate that loads when path is
    // empty. Logs an error line naming what was tried when nothing loads; text then
    // draws nothing. Returns the path loaded (empty for none).
    std::string LoadDefaultFont(const std::string& path = {});
    // The default font, loaded from the candidates on first use.
    const FontFace* defaultFace();

    // The face of a published font; the default face for none; null for bytes that are
    // not a font (logged once per font).
    const FontFace* FaceFor(assets::Font* font);

    GlyphAtlas& atlas() { return atlas_; }

  private:
    struct Entry {
        scene::Ref<assets::Font> font;
        std::unique_ptr<FontFace> face;
    };
    // Large from the start: growth moves every glyph's coordinates, and texts drawn
    // earlier in the same canvas pass show their old ones for a frame.
    GlyphAtlas atlas_{1024, 4096};
    std::optional<std::unique_ptr<FontFace>> default_;  // set once a load was tried
    std::map<scene::InstanceId, Entry> faces_;
};

}  // namespace platform::text

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"

namespace platform::assets {

// A TrueType font as published, with the characters prepared for drawing so far.
class Font : public scene::Object {
  public:
    Font(std::string fontName, std::vector<std::uint8_t> ttf) : data(std::move(ttf)) {
        set_name(std::move(fontName));
    }
    // Prepares the glyphs of every character of the UTF-8 text; malformed bytes prepare
    // U+FFFD, the character drawn in their place.
    void RequestCharactersInTexture(std::string_view utf8);
    bool HasCharacter(char32_t c) const { return prepared_.contains(c); }
    std::size_t preparedCount() const { return prepared_.size(); }
    // Frees the prepared characters; text asks for them again when it is drawn.
    void Unload() { prepared_.clear(); }

    const std::vector<std::uint8_t> data;

  private:
    std::set<char32_t> prepared_;
};

}  // namespace platform::assets

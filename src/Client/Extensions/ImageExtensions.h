#pragma once

namespace platform::ui {
class Image;
}

namespace Client::Extensions {

class ImageExtensions {
  public:
    // Fully opaque, colour kept.
    static void Enable(platform::ui::Image* image);
    // No sprite and fully transparent.
    static void Disable(platform::ui::Image* image);
};

}  // namespace Client::Extensions

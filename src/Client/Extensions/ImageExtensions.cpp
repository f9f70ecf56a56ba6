/*
 * Shows or hides an image through its alpha, leaving the other colour channels as they are; a null
 * image is ignored.
 */
#include "Client/Extensions/ImageExtensions.h"

#include "platform/ui/Graphics.h"

namespace Client::Extensions {

void ImageExtensions::Enable(platform::ui::Image* image) {
    if (image != nullptr) {
        auto c = image->color();
        c.a = 1;
        image->set_color(c);
    }
}

void ImageExtensions::Disable(platform::ui::Image* image) {
    if (image != nullptr) {
        // Enable does not bring the sprite back, so it must be set again before the image is
        // shown.
        image->set_sprite(nullptr);
        auto c = image->color();
        c.a = 0;
        image->set_color(c);
    }
}

}  // namespace Client::Extensions

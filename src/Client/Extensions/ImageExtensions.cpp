#include "Client/Extensions/ImageExtensions.h"

#include "platform/ui/Graphics.h"

namespace Client::Extensions {

void ImageExtensions::Enable(platform::ui::Image* image) {
    if (image != nullptr) {
        image->color.a = 1;
    }
}

void ImageExtensions::Disable(platform::ui::Image* image) {
    if (image != nullptr) {
        image->sprite.reset();
        image->color.a = 0;
    }
}

}  // namespace Client::Extensions

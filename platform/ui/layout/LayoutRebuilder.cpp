#include "platform/ui/layout/LayoutRebuilder.h"

namespace platform::ui {

// There are no layout groups yet: nothing sizes a rect but its own values.
void LayoutRebuilder::MarkLayoutForRebuild(scene::RectTransform* /*rect*/) {}
void LayoutRebuilder::ForceRebuildLayoutImmediate(scene::RectTransform* /*rect*/) {}

}  // namespace platform::ui

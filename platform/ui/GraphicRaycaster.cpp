#include "platform/ui/GraphicRaycaster.h"

#include "platform/lua/ClassBuilder.h"

using platform::ui::GraphicRaycaster;
WL_DECLARE_CLASS(GraphicRaycaster, "platform.ui.GraphicRaycaster") {
    c.Base<platform::scene::Behaviour>().Field("ignoreReversedGraphics",
                                               &GraphicRaycaster::ignoreReversedGraphics);
}

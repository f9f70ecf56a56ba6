// The script surface of the row and the column: all of it is their shared base's.
#include "platform/lua/ClassBuilder.h"
#include "platform/ui/layout/HorizontalLayoutGroup.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"

using platform::ui::HorizontalLayoutGroup;
using platform::ui::HorizontalOrVerticalLayoutGroup;
using platform::ui::VerticalLayoutGroup;

WL_DECLARE_CLASS(HorizontalLayoutGroup, "platform.ui.HorizontalLayoutGroup") {
    c.Base<HorizontalOrVerticalLayoutGroup>();
}

WL_DECLARE_CLASS(VerticalLayoutGroup, "platform.ui.VerticalLayoutGroup") {
    c.Base<HorizontalOrVerticalLayoutGroup>();
}

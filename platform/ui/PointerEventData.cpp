/*
 * Gives Lua scripts direct read and write access to the record the event system fills in for one
 * pointer, so a handler sees the same values as native code. Button, eligibleForClick,
 * rawPointerPress and pointerCurrentRaycast are not bound, so scripts cannot reach them through
 * this table.
 */
#include "platform/ui/PointerEventData.h"

#include "platform/lua/ClassBuilder.h"
#include "platform/render/Camera.h"

using platform::ui::PointerEventData;
WL_DECLARE_CLASS(PointerEventData, "platform.ui.PointerEventData") {
    c.Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("dragging", &PointerEventData::dragging)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Field("pressEventCamera", &PointerEventData::pressEventCamera)
        .Field("enterEventCamera", &PointerEventData::enterEventCamera)
        .Field("selectedObject", &PointerEventData::selectedObject);
}

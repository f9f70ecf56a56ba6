/*
 * Makes ShowDialogData and its nested LayerInfo usable from Lua. Small accessor functions pass the
 * data, the list and the layer type between scripts and the struct, while the other members are
 * bound directly. The layer type travels as a plain integer, and the LayerType table gives scripts
 * names for those numbers.
 */
#include "core/ui/ShowDialogData.h"

#include "platform/lua/ClassBuilder.h"

using core::ui::ShowDialogData;
using LayerInfo = core::ui::ShowDialogData::LayerInfo;
using platform::lua::Args;
using platform::lua::Value;

namespace {
Value DataOf(const ShowDialogData& d) {
    return d.data;
}
void SetData(ShowDialogData& d, Value v) {
    d.data = std::move(v);
}
Args ListOf(const ShowDialogData& d) {
    return d.dataList;
}
// Replaces the list only; data keeps its value, even if a constructor had taken it from the old
// list's first element.
void SetList(ShowDialogData& d, Args v) {
    d.dataList = std::move(v);
}
int TpOf(const LayerInfo& l) {
    return static_cast<int>(l.tp);
}
void SetTp(LayerInfo& l, int t) {
    l.tp = static_cast<ShowDialogData::LayerType>(t);
}
}  // namespace

// The LayerType numbers repeat the C++ enumeration and must change together with it.
WL_DECLARE_CLASS(ShowDialogData, "ShowDialogData") {
    c.Constructor<>()
        .Constructor<LayerInfo, Args>({"info", "list"})
        .Constructor<float, float, float, Args>({"x", "y", "z", "list"})
        .Constructor<Args>({"list"})
        .ScriptProperty("data", &DataOf, &SetData)
        .ScriptProperty("dataList", &ListOf, &SetList)
        .Field("pos", &ShowDialogData::pos)
        .Field("hide", &ShowDialogData::hide)
        .Field("layerInfo", &ShowDialogData::layerInfo)
        .Enum("LayerType",
              {{"LOWEST", 0}, {"NORMAL", 1}, {"CHILD", 2}, {"SIBLING", 3}, {"TOPMOST", 4}});
}

// Declared after its outer class, whose table it is put into.
WL_DECLARE_CLASS(LayerInfo, "ShowDialogData.LayerInfo") {
    c.Constructor<>()
        .ScriptProperty("tp", &TpOf, &SetTp)
        .Field("target", &LayerInfo::target)
        .Field("pos", &LayerInfo::pos)
        .Field("showPrevOnHide", &LayerInfo::showPrevOnHide)
        .Field("keepMain", &LayerInfo::keepMain);
}

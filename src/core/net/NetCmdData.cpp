#include "core/net/NetCmdData.h"

#include <cstdint>
#include <utility>

#include "platform/lua/ClassBuilder.h"

namespace {
using platform::lua::Bytes;

std::uint32_t FirstOf(const SharedNetCmdData& c) {
    return c.record->firstVal;
}
void SetFirst(SharedNetCmdData& c, std::uint32_t v) {
    c.record->firstVal = v;
}
std::uint32_t SecondOf(const SharedNetCmdData& c) {
    return c.record->secondVal;
}
void SetSecond(SharedNetCmdData& c, std::uint32_t v) {
    c.record->secondVal = v;
}
Bytes DataOf(const SharedNetCmdData& c) {
    return c.record->cmdData;
}
void SetData(SharedNetCmdData& c, Bytes bytes) {
    c.record->cmdData = std::move(bytes);
}
void ClearRecord(SharedNetCmdData& c) {
    c.record->Clear();
}
bool SameRecord(const SharedNetCmdData& a, const SharedNetCmdData& b) {
    return a.record == b.record;
}
}  // namespace

WL_DECLARE_CLASS(SharedNetCmdData, "NetCmdData") {
    c.Constructor<>()
        .ScriptProperty("firstVal", &FirstOf, &SetFirst)
        .ScriptProperty("secondVal", &SecondOf, &SetSecond)
        .ScriptProperty("cmdData", &DataOf, &SetData)
        .Method("Clear", &ClearRecord)
        .Method("__eq", &SameRecord, {"other"});
}

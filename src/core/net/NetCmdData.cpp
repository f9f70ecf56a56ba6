#include "core/net/NetCmdData.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/lua/ClassBuilder.h"

namespace {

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
// A view for the push: reading the field copies the bytes into Lua once, not into a
// vector first.
std::string_view DataOf(const SharedNetCmdData& c) noexcept {
    const auto& bytes = c.record->cmdData;
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
// The read the Lua side makes through the FFI (a record's userdata is its box).
bool BytesOf(const SharedNetCmdData& c, std::string_view& bytes) noexcept {
    if (c.record == nullptr) {
        return false;
    }
    bytes = DataOf(c);
    return true;
}
// Raw bytes, zero bytes included; the record's storage is reused.
void SetData(SharedNetCmdData& c, std::string_view bytes) {
    c.record->cmdData.assign(bytes.begin(), bytes.end());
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
        .FastBytes<&BytesOf>("cmdData")
        .Method("Clear", &ClearRecord)
        .Method("__eq", &SameRecord, {"other"});
}

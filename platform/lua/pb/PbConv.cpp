// "pb.conv": the numeric conversions of the wire format.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/lua/pb/PbModules.h"

namespace platform::lua {
namespace {

// Lua numbers are doubles: integers are taken modulo 2^32 (or 2^64) the way the wire
// format wraps them, after cutting toward zero.
std::int64_t ToInteger(lua_State* L, int idx) {
    const double n = std::trunc(luaL_checknumber(L, idx));
    // The upper bound is exclusive because 2^63 is a valid double but does not fit int64. NaN
    // fails both comparisons and is refused as well.
    if (!(n >= -9.2233720368547758e18 && n < 9.2233720368547758e18)) {
        luaL_argerror(L, idx, "integer out of range");
    }
    return static_cast<std::int64_t>(n);
}

int EncodeInt32(lua_State* L) {  // int32 -> its uint32 wire value
    // -1 becomes 4294967295.
    lua_pushnumber(L, static_cast<std::uint32_t>(ToInteger(L, 1)));
    return 1;
}
int DecodeInt32(lua_State* L) {  // uint32 wire value -> int32
    // Going through uint32 first drops the high bits, then the same 32 bits are read as signed:
    // 4294967295 becomes -1.
    lua_pushnumber(L, static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInteger(L, 1))));
    return 1;
}
int Uint32(lua_State* L) {  // its low 32 bits, both ways
    lua_pushnumber(L, static_cast<std::uint32_t>(ToInteger(L, 1)));
    return 1;
}
int EncodeSint32(lua_State* L) {  // zigzag
    const auto v = static_cast<std::int32_t>(ToInteger(L, 1));
    // Zigzag moves the sign to the lowest bit so that small negatives stay small: 0, -1, 1, -2
    // become 0, 1, 2, 3. v >> 31 is all ones for a negative value and zero otherwise, so the XOR
    // flips the shifted bits only for negatives.
    lua_pushnumber(L, (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31));
    return 1;
}
int DecodeSint32(lua_State* L) {
    const auto u = static_cast<std::uint32_t>(ToInteger(L, 1));
    // ~(u & 1) + 1 negates the low bit without signed arithmetic, giving all ones for odd input
    // and zero for even. For 3 that is 1 ^ 0xFFFFFFFF, which reads as -2.
    lua_pushnumber(L, static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1)));
    return 1;
}
int EncodeSint64(lua_State* L) {
    const std::int64_t v = ToInteger(L, 1);
    // The same mapping with 64 bits; the result is rounded once it needs more than the 53 bits of
    // a double.
    lua_pushnumber(L, static_cast<lua_Number>((static_cast<std::uint64_t>(v) << 1) ^
                                              static_cast<std::uint64_t>(v >> 63)));
    return 1;
}
int DecodeSint64(lua_State* L) {
    const auto u = static_cast<std::uint64_t>(ToInteger(L, 1));
    lua_pushnumber(L,
                   static_cast<lua_Number>(static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1))));
    return 1;
}
int EncodeFloat(lua_State* L) {  // float -> its 32 bits
    const auto f = static_cast<float>(luaL_checknumber(L, 1));
    std::uint32_t bits = 0;
    // memcpy reads the bit pattern without breaking the aliasing rules. The double was rounded to
    // float first; 1.0 gives 0x3F800000, pushed as 1065353216.
    std::memcpy(&bits, &f, sizeof bits);
    lua_pushnumber(L, bits);
    return 1;
}
int DecodeFloat(lua_State* L) {
    const auto bits = static_cast<std::uint32_t>(ToInteger(L, 1));
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    // Widening a float to a double is exact, so 1065353216 comes back as exactly 1.0.
    lua_pushnumber(L, f);
    return 1;
}

}  // namespace

int OpenPbConv(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"encode_int32", &EncodeInt32},
        {"decode_int32", &DecodeInt32},
        {"encode_uint32", &Uint32},
        {"decode_uint32", &Uint32},
        {"encode_sint32", &EncodeSint32},
        {"decode_sint32", &DecodeSint32},
        {"encode_sint64", &EncodeSint64},
        {"decode_sint64", &DecodeSint64},
        {"encode_float", &EncodeFloat},
        {"decode_float", &DecodeFloat},
        {nullptr, nullptr},
    };
    lua_newtable(L);
    // The null name makes luaL_register fill the new table instead of creating a global.
    luaL_register(L, nullptr, kFunctions);
    return 1;
}

}  // namespace platform::lua

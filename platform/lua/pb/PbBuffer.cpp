// "pb.buffer", a writer of wire-format bytes, and "pb.slice", a reader of them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/lua/pb/PbModules.h"

namespace platform::lua {
namespace {

constexpr const char* kBufferMeta = "pb.buffer";
constexpr const char* kSliceMeta = "pb.slice";

// One read cursor in a Lua userdata. pos is the zero-based offset of the next unread byte and
// never goes beyond bytes.size(), so the readers can compute bytes.size() - pos without wrapping.
struct Slice {
    std::string bytes;
    std::size_t pos = 0;
};

// Cuts the Lua number toward zero and accepts -2^63 up to, but not including, 2^64. The range test
// comes before the casts because converting an out-of-range double is undefined, and its negated
// form also catches NaN. For example, -1 becomes 0xFFFFFFFFFFFFFFFF.
std::uint64_t CheckWireInteger(lua_State* L, int idx) {
    const double n = std::trunc(luaL_checknumber(L, idx));
    if (!(n >= -9.2233720368547758e18 && n < 1.8446744073709552e19)) {
        luaL_argerror(L, idx, "integer out of range");
    }
    // Negative values are written as their 64-bit two's complement, as int64 fields are.
    return n < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(n))
                 : static_cast<std::uint64_t>(n);
}

std::string& CheckBuffer(lua_State* L) {
    return *static_cast<std::string*>(luaL_checkudata(L, 1, kBufferMeta));
}
Slice& CheckSlice(lua_State* L) {
    return *static_cast<Slice*>(luaL_checkudata(L, 1, kSliceMeta));
}

// Writes seven bits at a time, lowest group first, with the top bit set on all but the last byte.
// 300 gives 0xAC 0x02: the low group 0x2C with the top bit set, then 300 >> 7 = 2. Zero still
// writes one byte, and a full 64-bit value takes ten.
void AppendVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

template <class T>
void AppendFixed(std::string& out, T v) {
    // Shifting instead of copying memory puts the lowest byte first on any host: a 32-bit 1
    // becomes 01 00 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// Every writer returns the buffer, so calls chain: b:tag(1, 2):bytes("x").
int BufVarint(lua_State* L) {
    std::string& b = CheckBuffer(L);
    // The argument is checked before anything is appended, so a Lua error leaves the buffer as it
    // was.
    AppendVarint(b, CheckWireInteger(L, 2));
    // Dropping everything above index 1 leaves the buffer itself on top as the result.
    lua_settop(L, 1);
    return 1;
}
int BufTag(lua_State* L) {
    std::string& b = CheckBuffer(L);
    const std::uint64_t field = CheckWireInteger(L, 2);
    const std::uint64_t wire = CheckWireInteger(L, 3);
    // Field numbers run from 1 to 2^29 - 1, so the shifted tag fits in 32 bits. Negative arguments
    // arrive here as huge unsigned values and fail the same test.
    if (field == 0 || field > 0x1fffffff || wire > 5) {
        return luaL_error(L, "bad field number or wire type");
    }
    // Field 1 with wire type 2 gives (1 << 3) | 2 = 0x0A.
    AppendVarint(b, (field << 3) | wire);
    lua_settop(L, 1);
    return 1;
}
int BufFixed32(lua_State* L) {
    std::string& b = CheckBuffer(L);
    // The cast keeps the low 32 bits, so -1 is written as four 0xFF bytes and 2^32 + 5 as 5.
    AppendFixed(b, static_cast<std::uint32_t>(CheckWireInteger(L, 2)));
    lua_settop(L, 1);
    return 1;
}
int BufFixed64(lua_State* L) {
    std::string& b = CheckBuffer(L);
    // The uint64 return type picks the eight-byte form of AppendFixed.
    AppendFixed(b, CheckWireInteger(L, 2));
    lua_settop(L, 1);
    return 1;
}
int BufBytes(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::size_t len = 0;
    const char* s = luaL_checklstring(L, 2, &len);
    // The length goes first as a varint: "abc" becomes 03 61 62 63. It comes from Lua, not from a
    // terminator, so zero bytes inside the string are kept.
    AppendVarint(b, len);
    b.append(s, len);
    lua_settop(L, 1);
    return 1;
}
int BufRaw(lua_State* L) {
    std::string& b = CheckBuffer(L);
    std::size_t len = 0;
    const char* s = luaL_checklstring(L, 2, &len);
    // No length is written, so this suits bytes that are already encoded.
    b.append(s, len);
    lua_settop(L, 1);
    return 1;
}
int BufResult(lua_State* L) {
    const std::string& b = CheckBuffer(L);
    // Lua gets its own copy and the buffer keeps its contents, so writing can go on afterwards.
    lua_pushlstring(L, b.data(), b.size());
    return 1;
}
int BufLen(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(CheckBuffer(L).size()));
    return 1;
}
int BufReset(lua_State* L) {
    CheckBuffer(L).clear();
    lua_settop(L, 1);
    return 1;
}
int BufGc(lua_State* L) {
    using std::string;
    // Only the string's own storage is released here; Lua frees the userdata block that holds the
    // object.
    CheckBuffer(L).~string();
    return 0;
}
int BufNew(lua_State* L) {
    void* mem = lua_newuserdata(L, sizeof(std::string));
    // The string is constructed before the metatable is attached, so __gc can never run on raw
    // memory.
    new (mem) std::string();
    luaL_getmetatable(L, kBufferMeta);
    lua_setmetatable(L, -2);
    return 1;
}

// Readers return nil at the end of the bytes or on malformed input, and then leave
// the position where it was.
bool ReadVarint(Slice& s, std::uint64_t& out) {
    std::uint64_t v = 0;
    std::size_t p = s.pos;
    // Shifts go from 0 to 63, which allows ten bytes. The tenth adds only its lowest bit, and a
    // tenth byte that still asks for another makes the read fail.
    for (int shift = 0; shift < 64; shift += 7) {
        if (p >= s.bytes.size()) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(s.bytes[p++]);
        v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            // The position is stored only once the last byte is found, so a cut-off varint
            // consumes nothing.
            s.pos = p;
            out = v;
            return true;
        }
    }
    return false;
}

template <class T>
bool ReadFixed(Slice& s, T& out) {
    if (s.bytes.size() - s.pos < sizeof(T)) {
        return false;
    }
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        // Going through unsigned char stops bytes of 0x80 and above from being sign-extended into
        // the higher bits.
        v |= static_cast<T>(static_cast<unsigned char>(s.bytes[s.pos + i])) << (8 * i);
    }
    s.pos += sizeof(T);
    out = v;
    return true;
}

int SliceVarint(lua_State* L) {
    std::uint64_t v = 0;
    if (!ReadVarint(CheckSlice(L), v)) {
        return 0;
    }
    // The value is pushed as unsigned, and a double holds integers exactly only up to 2^53.
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
}
int SliceTag(lua_State* L) {
    std::uint64_t v = 0;
    if (!ReadVarint(CheckSlice(L), v)) {
        return 0;
    }
    // Undoes the packing of BufTag: 0x0A gives field 1 and wire type 2.
    lua_pushnumber(L, static_cast<lua_Number>(v >> 3));
    lua_pushnumber(L, static_cast<lua_Number>(v & 7));
    return 2;
}
int SliceFixed32(lua_State* L) {
    std::uint32_t v = 0;
    if (!ReadFixed(CheckSlice(L), v)) {
        return 0;
    }
    lua_pushnumber(L, v);
    return 1;
}
int SliceFixed64(lua_State* L) {
    std::uint64_t v = 0;
    if (!ReadFixed(CheckSlice(L), v)) {
        return 0;
    }
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
}
int SliceBytes(lua_State* L) {
    Slice& s = CheckSlice(L);
    const std::size_t start = s.pos;
    std::uint64_t len = 0;
    // ReadVarint has already moved past the length when the length turns out too large, so the
    // saved start is put back. The comparison is made in 64 bits, before len is narrowed to
    // size_t.
    if (!ReadVarint(s, len) || len > s.bytes.size() - s.pos) {
        s.pos = start;
        return 0;
    }
    lua_pushlstring(L, s.bytes.data() + s.pos, static_cast<std::size_t>(len));
    s.pos += static_cast<std::size_t>(len);
    return 1;
}
int SliceRaw(lua_State* L) {
    Slice& s = CheckSlice(L);
    const double n = luaL_checknumber(L, 2);
    // The negated test rejects NaN along with negative counts. A fraction is cut, so 2.7 reads two
    // bytes, and 0 gives an empty string even at the end.
    if (!(n >= 0) || n > static_cast<double>(s.bytes.size() - s.pos)) {
        return 0;
    }
    const auto len = static_cast<std::size_t>(n);
    lua_pushlstring(L, s.bytes.data() + s.pos, len);
    s.pos += len;
    return 1;
}
int SlicePos(lua_State* L) {
    // Counts from 1 like Lua string positions: a fresh slice gives 1, a finished one its length
    // plus 1.
    lua_pushnumber(L, static_cast<lua_Number>(CheckSlice(L).pos + 1));
    return 1;
}
int SliceLen(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(CheckSlice(L).bytes.size()));
    return 1;
}
int SliceEof(lua_State* L) {
    const Slice& s = CheckSlice(L);
    lua_pushboolean(L, s.pos >= s.bytes.size() ? 1 : 0);
    return 1;
}
int SliceGc(lua_State* L) {
    CheckSlice(L).~Slice();
    return 0;
}
int SliceNew(lua_State* L) {
    std::size_t len = 0;
    const char* data = luaL_checklstring(L, 1, &len);
    void* mem = lua_newuserdata(L, sizeof(Slice));
    // The slice holds its own copy of the bytes, so it does not depend on the Lua string staying
    // alive.
    new (mem) Slice{std::string(data, len), 0};
    luaL_getmetatable(L, kSliceMeta);
    lua_setmetatable(L, -2);
    return 1;
}

void MakeMeta(lua_State* L, const char* name, const luaL_Reg* methods, lua_CFunction gc) {
    // The name is registered once per Lua state; a later call gets 0 and leaves the existing
    // metatable alone. Both cases push the metatable, hence the single pop at the end.
    if (luaL_newmetatable(L, name) != 0) {
        lua_newtable(L);
        // With a null name, luaL_register fills the table on top of the stack, which then becomes
        // __index so that b:varint(1) finds its method.
        luaL_register(L, nullptr, methods);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, gc);
        lua_setfield(L, -2, "__gc");
    }
    lua_pop(L, 1);
}

}  // namespace

int OpenPbBuffer(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"varint", &BufVarint},   {"tag", &BufTag},     {"fixed32", &BufFixed32},
        {"fixed64", &BufFixed64}, {"bytes", &BufBytes}, {"raw", &BufRaw},
        {"result", &BufResult},   {"len", &BufLen},     {"reset", &BufReset},
        {nullptr, nullptr},
    };
    // The metatable has to be registered before the first call of new, which looks it up by name.
    MakeMeta(L, kBufferMeta, kMethods, &BufGc);
    lua_newtable(L);
    lua_pushcfunction(L, &BufNew);
    lua_setfield(L, -2, "new");
    return 1;
}

int OpenPbSlice(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"varint", &SliceVarint},   {"tag", &SliceTag},     {"fixed32", &SliceFixed32},
        {"fixed64", &SliceFixed64}, {"bytes", &SliceBytes}, {"raw", &SliceRaw},
        {"pos", &SlicePos},         {"len", &SliceLen},     {"eof", &SliceEof},
        {nullptr, nullptr},
    };
    MakeMeta(L, kSliceMeta, kMethods, &SliceGc);
    lua_newtable(L);
    lua_pushcfunction(L, &SliceNew);
    lua_setfield(L, -2, "new");
    return 1;
}

}  // namespace platform::lua

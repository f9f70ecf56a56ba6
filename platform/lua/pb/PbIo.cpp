// "pb.io": whole files as byte strings.
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lua/pb/PbGuard.h"
#include "platform/lua/pb/PbModules.h"

namespace platform::lua {
namespace {

// io.read(path): the bytes, or nil and the reason.
int Read(lua_State* L) {
    // The pointer stays valid for the whole call because the string remains at stack index 1.
    const char* path = luaL_checkstring(L, 1);
    // The body returns how many values it pushed, so 0 can double as the sign that the file did
    // not open.
    const bool ok = pb::Guard(L, [&] {
                        std::ifstream in(path, std::ios::binary);
                        if (!in) {
                            return 0;
                        }
                        std::ostringstream s;
                        // For an empty file this sets the fail state of s, but s.str() is still an
                        // empty string, so the caller gets "" and not nil.
                        s << in.rdbuf();
                        const std::string bytes = s.str();
                        lua_pushlstring(L, bytes.data(), bytes.size());
                        return 1;
                    }) != 0;
    if (!ok) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", path);
        return 2;
    }
    return 1;
}

// io.write(path, bytes): true, or nil and the reason.
int Write(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::size_t len = 0;
    const char* data = luaL_checklstring(L, 2, &len);
    const bool ok = pb::Guard(L, [&] {
                        // Existing contents are discarded as soon as the file opens.
                        std::ofstream out(path, std::ios::binary | std::ios::trunc);
                        out.write(data, static_cast<std::streamsize>(len));
                        // Closing flushes the buffered bytes, so the stream is tested only
                        // afterwards. A failed open, write or flush all show up in that one test.
                        out.close();
                        return out ? 1 : 0;
                    }) != 0;
    if (!ok) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot write %s", path);
        return 2;
    }
    // The body pushes nothing; its 1 only marks success, and the result is pushed here.
    lua_pushboolean(L, 1);
    return 1;
}

}  // namespace

int OpenPbIo(lua_State* L) {
    static const luaL_Reg kFunctions[] = {{"read", &Read}, {"write", &Write}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, kFunctions);
    return 1;
}

}  // namespace platform::lua

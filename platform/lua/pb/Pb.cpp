// "pb": load compiled descriptor sets, encode Lua tables to bytes and decode bytes to
// tables by message name, list types and fields.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lua/Integers.h"
#include "platform/lua/pb/PbGuard.h"
#include "platform/lua/pb/PbModules.h"

namespace platform::lua {
namespace {

namespace gp = google::protobuf;
using pb::Guard;

// Deepest message nesting accepted both ways. The outermost message has depth 0 and the test is
// depth > 64, so 65 levels pass and the next one throws. This also ends the recursion for a table
// that contains itself.
constexpr int kMaxDepth = 64;

// The types one state has loaded. Replaced whole by pb.clear().
struct Context {
    // Declared before factory on purpose: members are destroyed in reverse order, and the factory,
    // which uses this pool's descriptors, has to go first. Its initializer below also needs the
    // pool to exist already.
    std::unique_ptr<gp::DescriptorPool> pool = std::make_unique<gp::DescriptorPool>();
    std::unique_ptr<gp::DynamicMessageFactory> factory =
        std::make_unique<gp::DynamicMessageFactory>(pool.get());
    std::vector<std::string> files;  // in load order; the pool cannot list them
};

// The address, not the value, is the registry key, so it cannot clash with a string key chosen by
// another library.
const char kContextKey = 0;

// Runs when Lua collects the userdata. The Context was built by placement new, so its destructor
// is called by hand, while the memory itself belongs to Lua and is not freed here.
int ContextGc(lua_State* L) {
    static_cast<Context*>(lua_touserdata(L, 1))->~Context();
    return 0;
}

// Leaves the stack as it found it. The pointer stays valid after the pop because the registry
// still holds the userdata. It throws when OpenPb has not run in this state, so callers use it
// inside Guard.
Context& ContextOf(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* ctx = static_cast<Context*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (ctx == nullptr) {
        throw std::logic_error("pb is not open in this state");
    }
    return *ctx;
}

// Takes the length from Lua, so strings with zero bytes come through whole. A value that is
// neither a string nor a number gives an empty string.
std::string ToString(lua_State* L, int idx) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    return s != nullptr ? std::string(s, len) : std::string();
}

// Accepts the fully qualified spelling with a leading dot, which the pool's lookups do not take:
// ".game.Player" becomes "game.Player".
std::string TypeName(lua_State* L, int idx) {
    std::string name = ToString(L, idx);
    if (!name.empty() && name.front() == '.') {
        name.erase(0, 1);
    }
    return name;
}

// The descriptor belongs to the pool, so the reference is good until pb.clear() replaces that
// pool; use it within one call and do not store it.
const gp::Descriptor& FindMessage(Context& ctx, const std::string& name) {
    const gp::Descriptor* d = ctx.pool->FindMessageTypeByName(name);
    if (d == nullptr) {
        throw std::invalid_argument("unknown message type '" + name + "'");
    }
    return *d;
}

// ---- Lua table -> message ----

void FillMessage(lua_State* L, int idx, gp::Message& msg, gp::MessageFactory& factory, int depth);

// Tests the exact type because lua_tonumber alone would also accept a string such as "12".
double CheckNumber(lua_State* L, int idx, const gp::FieldDescriptor& fd) {
    if (lua_type(L, idx) != LUA_TNUMBER) {
        throw std::invalid_argument("field '" + fd.full_name() + "' expects a number, got " +
                                    lua_typename(L, lua_type(L, idx)));
    }
    return lua_tonumber(L, idx);
}

// The range test must come before the cast, since converting a double that does not fit T is
// undefined behaviour. For an int32 field, 3000000000 throws instead of turning into some other
// number.
template <class T>
T CheckInteger(lua_State* L, int idx, const gp::FieldDescriptor& fd) {
    const double n = CheckNumber(L, idx, fd);
    if (!IsIntegerOf<T>(n)) {
        throw std::invalid_argument("field '" + fd.full_name() + "' expects an integer in range");
    }
    return static_cast<T>(n);
}

// Takes a value's name or its number, so a table made by pb.decode, which holds names where it
// knows them, can be encoded again.
int CheckEnum(lua_State* L, int idx, const gp::FieldDescriptor& fd) {
    const gp::EnumDescriptor* e = fd.enum_type();
    if (lua_type(L, idx) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* v = e->FindValueByName(ToString(L, idx));
        if (v == nullptr) {
            throw std::invalid_argument("'" + ToString(L, idx) + "' is not a value of " +
                                        e->full_name());
        }
        return v->number();
    }
    const int n = CheckInteger<std::int32_t>(L, idx, fd);
    // proto2 enumerations are closed: a number outside them cannot be stored.
    const bool closed = e->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO2;
    // An open enumeration skips this test and keeps an unlisted number, which PushValue later
    // hands back as a number.
    if (closed && e->FindValueByNumber(n) == nullptr) {
        throw std::invalid_argument(std::to_string(n) + " is not a value of " + e->full_name());
    }
    return n;
}

// A number is refused rather than turned into text. Protobuf's bytes fields have the same C++ type
// as its string fields, so they come through here too.
std::string CheckString(lua_State* L, int idx, const gp::FieldDescriptor& fd) {
    if (lua_type(L, idx) != LUA_TSTRING) {
        throw std::invalid_argument("field '" + fd.full_name() + "' expects a string, got " +
                                    lua_typename(L, lua_type(L, idx)));
    }
    return ToString(L, idx);
}

// Sets (or, for a repeated field, adds) the value at idx.
void SetField(lua_State* L, int idx, gp::Message& msg, const gp::FieldDescriptor& fd,
              gp::MessageFactory& factory, int depth) {
    const gp::Reflection& r = *msg.GetReflection();
    // Chooses Add or Set throughout the switch. For a repeated field the caller loops and calls
    // once for an element.
    const bool rep = fd.is_repeated();
    switch (fd.cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: {
            const auto v = CheckInteger<std::int32_t>(L, idx, fd);
            rep ? r.AddInt32(&msg, &fd, v) : r.SetInt32(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_INT64: {
            const auto v = CheckInteger<std::int64_t>(L, idx, fd);
            rep ? r.AddInt64(&msg, &fd, v) : r.SetInt64(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_UINT32: {
            const auto v = CheckInteger<std::uint32_t>(L, idx, fd);
            rep ? r.AddUInt32(&msg, &fd, v) : r.SetUInt32(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_UINT64: {
            const auto v = CheckInteger<std::uint64_t>(L, idx, fd);
            rep ? r.AddUInt64(&msg, &fd, v) : r.SetUInt64(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
            const double v = CheckNumber(L, idx, fd);
            rep ? r.AddDouble(&msg, &fd, v) : r.SetDouble(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_FLOAT: {
            // Narrowing rounds to the nearest float, so 0.1 is read back as about 0.10000000149.
            const auto v = static_cast<float>(CheckNumber(L, idx, fd));
            rep ? r.AddFloat(&msg, &fd, v) : r.SetFloat(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_BOOL: {
            // Lua's truth rule is not applied: 1 or "true" throws instead of counting as true.
            if (lua_type(L, idx) != LUA_TBOOLEAN) {
                throw std::invalid_argument("field '" + fd.full_name() + "' expects a boolean");
            }
            const bool v = lua_toboolean(L, idx) != 0;
            rep ? r.AddBool(&msg, &fd, v) : r.SetBool(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_ENUM: {
            const int v = CheckEnum(L, idx, fd);
            rep ? r.AddEnumValue(&msg, &fd, v) : r.SetEnumValue(&msg, &fd, v);
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_STRING: {
            std::string v = CheckString(L, idx, fd);
            rep ? r.AddString(&msg, &fd, std::move(v)) : r.SetString(&msg, &fd, std::move(v));
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
            if (lua_type(L, idx) != LUA_TTABLE) {
                throw std::invalid_argument("field '" + fd.full_name() + "' expects a table");
            }
            // Both calls create the submessage, so an empty table still marks the field as
            // present. The factory is passed along so that nested messages are built from this
            // context's types.
            gp::Message* sub =
                rep ? r.AddMessage(&msg, &fd, &factory) : r.MutableMessage(&msg, &fd, &factory);
            // Depth grows here alone, so it counts messages within messages; arrays and maps add
            // nothing by themselves.
            FillMessage(L, idx, *sub, factory, depth + 1);
            break;
        }
    }
}

// Protobuf's reflection treats a map as a repeated field of entry messages with a key and a value,
// so one entry is added for a pair in the table. The index must be absolute, because the loop
// pushes onto the stack while using it.
void FillMap(lua_State* L, int idx, gp::Message& msg, const gp::FieldDescriptor& fd,
             gp::MessageFactory& factory, int depth) {
    const gp::Descriptor* entry = fd.message_type();
    const gp::FieldDescriptor* key = entry->map_key();
    const gp::FieldDescriptor* value = entry->map_value();
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        gp::Message* e = msg.GetReflection()->AddMessage(&msg, &fd, &factory);
        // lua_next has left the key just below the value. The key is checked by type and never
        // converted in place, which would upset the iteration, so "5" is refused as a key of an
        // int32 map.
        SetField(L, lua_gettop(L) - 1, *e, *key, factory, depth);
        SetField(L, lua_gettop(L), *e, *value, factory, depth);
        lua_pop(L, 1);
    }
}

void FillMessage(lua_State* L, int idx, gp::Message& msg, gp::MessageFactory& factory, int depth) {
    if (depth > kMaxDepth) {
        throw std::invalid_argument("message nested too deep");
    }
    // Reserves room for this level's keys, values and array elements. Nested messages ask again,
    // since a C function starts with just a small guaranteed stack.
    if (!lua_checkstack(L, 6)) {
        throw std::runtime_error("Lua stack exhausted");
    }
    // A negative index counts from the top and would point elsewhere after the next push. With
    // five values on the stack, -1 becomes 5.
    const int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    const gp::Descriptor* d = msg.GetDescriptor();
    lua_pushnil(L);
    // The key's type is tested before ToString, because lua_tolstring rewrites a number key as a
    // string in its slot and lua_next could not continue from it.
    while (lua_next(L, abs) != 0) {
        // Keys that name no field are ignored, as scripts keep extra data in tables.
        const gp::FieldDescriptor* fd =
            lua_type(L, -2) == LUA_TSTRING ? d->FindFieldByName(ToString(L, -2)) : nullptr;
        const int value = lua_gettop(L);
        if (fd != nullptr) {
            if (fd->is_map()) {
                if (lua_type(L, value) != LUA_TTABLE) {
                    throw std::invalid_argument("field '" + fd->full_name() + "' expects a table");
                }
                FillMap(L, value, msg, *fd, factory, depth);
            } else if (fd->is_repeated()) {
                if (lua_type(L, value) != LUA_TTABLE) {
                    throw std::invalid_argument("field '" + fd->full_name() + "' expects an array");
                }
                // Elements 1 to n are read raw. A nil within that range fails SetField's type
                // check, so a hole raises an error instead of shifting later elements down.
                const std::size_t n = lua_objlen(L, value);
                for (std::size_t i = 1; i <= n; ++i) {
                    lua_rawgeti(L, value, static_cast<int>(i));
                    SetField(L, lua_gettop(L), msg, *fd, factory, depth);
                    lua_pop(L, 1);
                }
            } else {
                SetField(L, value, msg, *fd, factory, depth);
            }
        }
        // Drops the value but keeps the key, which lua_next needs to find the following pair.
        lua_pop(L, 1);
    }
}

// ---- message -> Lua table ----

void PushMessage(lua_State* L, const gp::Message& msg, int depth);

// Pushes one value. An index of 0 or more picks an element of a repeated field, and -1 reads a
// singular one, including the key and value of a map entry.
void PushValue(lua_State* L, const gp::Message& msg, const gp::FieldDescriptor& fd, int index,
               int depth) {
    const gp::Reflection& r = *msg.GetReflection();
    const bool rep = index >= 0;
    switch (fd.cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32:
            lua_pushnumber(L, rep ? r.GetRepeatedInt32(msg, &fd, index) : r.GetInt32(msg, &fd));
            break;
        // Lua numbers are doubles, which hold whole numbers exactly up to 2^53 (9007199254740992);
        // the same range applies to the unsigned case below.
        case gp::FieldDescriptor::CPPTYPE_INT64:
            lua_pushnumber(L, static_cast<lua_Number>(rep ? r.GetRepeatedInt64(msg, &fd, index)
                                                          : r.GetInt64(msg, &fd)));
            break;
        case gp::FieldDescriptor::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r.GetRepeatedUInt32(msg, &fd, index) : r.GetUInt32(msg, &fd));
            break;
        case gp::FieldDescriptor::CPPTYPE_UINT64:
            lua_pushnumber(L, static_cast<lua_Number>(rep ? r.GetRepeatedUInt64(msg, &fd, index)
                                                          : r.GetUInt64(msg, &fd)));
            break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r.GetRepeatedDouble(msg, &fd, index) : r.GetDouble(msg, &fd));
            break;
        case gp::FieldDescriptor::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r.GetRepeatedFloat(msg, &fd, index) : r.GetFloat(msg, &fd));
            break;
        case gp::FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(
                L, (rep ? r.GetRepeatedBool(msg, &fd, index) : r.GetBool(msg, &fd)) ? 1 : 0);
            break;
        case gp::FieldDescriptor::CPPTYPE_ENUM: {
            const int n = rep ? r.GetRepeatedEnumValue(msg, &fd, index) : r.GetEnumValue(msg, &fd);
            // Names for known values, numbers for values this side does not know.
            if (const auto* v = fd.enum_type()->FindValueByNumber(n)) {
                lua_pushlstring(L, v->name().data(), v->name().size());
            } else {
                lua_pushnumber(L, n);
            }
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_STRING: {
            // Reflection may return a reference to this string when the field is not stored as a
            // std::string, so it has to live until Lua has copied the bytes.
            std::string scratch;
            const std::string& s = rep ? r.GetRepeatedStringReference(msg, &fd, index, &scratch)
                                       : r.GetStringReference(msg, &fd, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r.GetRepeatedMessage(msg, &fd, index) : r.GetMessage(msg, &fd),
                        depth + 1);
            break;
    }
}

// Leaves one new table on the stack, the mirror of FillMessage, with the same depth limit.
void PushMessage(lua_State* L, const gp::Message& msg, int depth) {
    if (depth > kMaxDepth) {
        throw std::invalid_argument("message nested too deep");
    }
    if (!lua_checkstack(L, 6)) {
        throw std::runtime_error("Lua stack exhausted");
    }
    const gp::Reflection& r = *msg.GetReflection();
    std::vector<const gp::FieldDescriptor*> fields;
    // Lists just the fields that are set, so the others read as nil in Lua. That covers empty
    // arrays and maps, and a proto3 number without presence that equals 0.
    r.ListFields(msg, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const gp::FieldDescriptor* fd : fields) {
        // The name goes on first and the value is built above it, so at the closing lua_rawset the
        // table lies at -3, whichever branch ran.
        lua_pushlstring(L, fd->name().data(), fd->name().size());
        if (fd->is_map()) {
            const int n = r.FieldSize(msg, fd);
            lua_createtable(L, 0, n);
            const auto* key = fd->message_type()->map_key();
            const auto* value = fd->message_type()->map_value();
            for (int i = 0; i < n; ++i) {
                // A map is read as its entry messages, whose key and value are singular fields,
                // hence the -1 below.
                const gp::Message& e = r.GetRepeatedMessage(msg, fd, i);
                PushValue(L, e, *key, -1, depth);
                PushValue(L, e, *value, -1, depth);
                lua_rawset(L, -3);
            }
        } else if (fd->is_repeated()) {
            const int n = r.FieldSize(msg, fd);
            lua_createtable(L, n, 0);
            for (int i = 0; i < n; ++i) {
                PushValue(L, msg, *fd, i, depth);
                // Protobuf counts from 0 and Lua from 1, so element 0 lands in slot 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else {
            PushValue(L, msg, *fd, -1, depth);
        }
        lua_rawset(L, -3);
    }
}

// ---- the module's functions ----

// pb.load(bytes): true, or false and the reason.
int Load(lua_State* L) {
    // An argument of the wrong type is thrown to Guard, while bytes that cannot be loaded come
    // back as false and a reason, which a script can test.
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        gp::FileDescriptorSet set;
        std::size_t len = 0;
        const char* data = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &len) : nullptr;
        if (data == nullptr) {
            throw std::invalid_argument("pb.load expects the bytes of a descriptor set");
        }
        std::string error;
        if (!set.ParseFromArray(data, static_cast<int>(len))) {
            error = "not a compiled descriptor set";
        }
        // Files are built in the order of the set, and BuildFile looks for imports in the pool, so
        // a file must come after those it imports. The first failure stops the loop, but files
        // built before it stay loaded.
        for (const auto& file : set.file()) {
            // Also covers a failed parse, which can leave some files in the set; none of them is
            // built.
            if (!error.empty()) {
                break;
            }
            // The match is by name alone. Loading a set twice does no harm, but a changed file
            // under the same name is skipped until pb.clear().
            if (ctx.pool->FindFileByName(file.name()) != nullptr) {
                continue;
            }
            if (ctx.pool->BuildFile(file) == nullptr) {
                error = "cannot load " + file.name() + " (a dependency missing or a conflict)";
            } else {
                // Reached after a successful build and never for a name already in the pool, so
                // the list holds no duplicates for Types to repeat.
                ctx.files.push_back(file.name());
            }
        }
        lua_pushboolean(L, error.empty() ? 1 : 0);
        if (error.empty()) {
            return 1;
        }
        lua_pushlstring(L, error.data(), error.size());
        return 2;
    });
}

// Pushes the file's bytes; false when it cannot be read. The C++ objects end here.
bool PushFileBytes(lua_State* L, const char* path) {
    // Binary mode matters on Windows, where text mode would translate line endings and alter the
    // data.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    // An empty file inserts nothing and an empty string is pushed. Load then parses zero bytes as
    // a set without files and answers true.
    s << in.rdbuf();
    const std::string bytes = s.str();
    lua_pushlstring(L, bytes.data(), bytes.size());
    return true;
}

// pb.loadfile(path): as load, from a file.
int LoadFile(lua_State* L) {
    // Raises a Lua error for a bad argument. It runs outside Guard, so it comes before any C++
    // object that would need destroying.
    const char* path = luaL_checkstring(L, 1);
    if (!PushFileBytes(L, path)) {
        lua_pushboolean(L, 0);
        lua_pushfstring(L, "cannot open %s", path);
        return 2;
    }
    // Puts the bytes in slot 1, where Load looks for its argument, and drops the rest. The path
    // string may be collected from here on, so path must not be used again.
    lua_replace(L, 1);
    lua_settop(L, 1);
    return Load(L);
}

// pb.encode(type, table): the bytes.
int Encode(lua_State* L) {
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        const gp::Descriptor& d = FindMessage(ctx, TypeName(L, 1));
        if (lua_type(L, 2) != LUA_TTABLE) {
            throw std::invalid_argument("pb.encode expects a table as its second argument");
        }
        // The factory owns the prototype and New() makes an empty message that this pointer owns,
        // so it is freed even if FillMessage throws halfway.
        std::unique_ptr<gp::Message> msg(ctx.factory->GetPrototype(&d)->New());
        FillMessage(L, 2, *msg, *ctx.factory, 0);
        std::string out;
        // Fails when a proto2 required field is unset, at whatever level of nesting, though the
        // error names the outer type.
        if (!msg->SerializeToString(&out)) {
            throw std::invalid_argument("cannot encode " + d.full_name() +
                                        " (a required field is missing)");
        }
        lua_pushlstring(L, out.data(), out.size());
        return 1;
    });
}

// pb.decode(type, bytes): the table; raises for bytes that are not such a message.
int Decode(lua_State* L) {
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        const gp::Descriptor& d = FindMessage(ctx, TypeName(L, 1));
        std::size_t len = 0;
        const char* data = lua_tolstring(L, 2, &len);
        if (data == nullptr) {
            throw std::invalid_argument("pb.decode expects bytes as its second argument");
        }
        std::unique_ptr<gp::Message> msg(ctx.factory->GetPrototype(&d)->New());
        // Also fails when a required field is missing. Field numbers the type does not know are no
        // error; they do not appear in the table.
        if (!msg->ParseFromArray(data, static_cast<int>(len))) {
            throw std::invalid_argument("bytes are not a valid " + d.full_name());
        }
        PushMessage(L, *msg, 0);
        return 1;
    });
}

// Walks nested types with a list of pending ones instead of recursion; the order found does not
// matter, as Types sorts. A message Outer holding Inner gives both pkg.Outer and pkg.Outer.Inner,
// and the entry types protobuf makes for map fields are listed too.
void CollectTypes(const gp::FileDescriptor& file, std::vector<std::string>& out) {
    std::vector<const gp::Descriptor*> pending;
    for (int i = 0; i < file.message_type_count(); ++i) {
        pending.push_back(file.message_type(i));
    }
    while (!pending.empty()) {
        const gp::Descriptor* d = pending.back();
        pending.pop_back();
        out.push_back(d->full_name());
        for (int i = 0; i < d->nested_type_count(); ++i) {
            pending.push_back(d->nested_type(i));
        }
    }
}

// pb.types(): the full names of every loaded message type, sorted.
int Types(lua_State* L) {
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        std::vector<std::string> names;
        // Goes by the recorded file names, then asks the pool for the descriptors that hold the
        // types.
        for (const auto& name : ctx.files) {
            if (const auto* f = ctx.pool->FindFileByName(name)) {
                CollectTypes(*f, names);
            }
        }
        std::sort(names.begin(), names.end());
        lua_createtable(L, static_cast<int>(names.size()), 0);
        for (std::size_t i = 0; i < names.size(); ++i) {
            lua_pushlstring(L, names[i].data(), names[i].size());
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

const char* LabelName(const gp::FieldDescriptor& fd) {
    // Tested first because a map field also counts as repeated and would otherwise get that label.
    if (fd.is_map()) {
        return "map";
    }
    if (fd.is_repeated()) {
        return "repeated";
    }
    return fd.is_required() ? "required" : "optional";
}

// pb.fields(type): { {name=, number=, type=, label=, typeName=}, ... } in number order.
int Fields(lua_State* L) {
    return Guard(L, [&] {
        const gp::Descriptor& d = FindMessage(ContextOf(L), TypeName(L, 1));
        lua_createtable(L, d.field_count(), 0);
        std::vector<const gp::FieldDescriptor*> fields;
        for (int i = 0; i < d.field_count(); ++i) {
            fields.push_back(d.field(i));
        }
        // The descriptor lists fields as declared. Numbers are unique within a message, so the
        // result has one possible order.
        std::sort(fields.begin(), fields.end(),
                  [](const auto* a, const auto* b) { return a->number() < b->number(); });
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const gp::FieldDescriptor& fd = *fields[i];
            lua_createtable(L, 0, 5);
            lua_pushstring(L, fd.name().c_str());
            lua_setfield(L, -2, "name");
            lua_pushnumber(L, fd.number());
            lua_setfield(L, -2, "number");
            lua_pushstring(L, fd.type_name());
            lua_setfield(L, -2, "type");
            lua_pushstring(L, LabelName(fd));
            lua_setfield(L, -2, "label");
            // Scalar fields have neither descriptor, so their typeName stays nil. For a map it is
            // the entry type: a field scores gives a name ending in ScoresEntry.
            if (fd.message_type() != nullptr) {
                lua_pushstring(L, fd.message_type()->full_name().c_str());
                lua_setfield(L, -2, "typeName");
            } else if (fd.enum_type() != nullptr) {
                lua_pushstring(L, fd.enum_type()->full_name().c_str());
                lua_setfield(L, -2, "typeName");
            }
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

// pb.type(name): its short name, full name and "message" or "enum"; nothing if unknown.
int Type(lua_State* L) {
    // A full name belongs to one kind of thing in a pool, so trying messages before enums cannot
    // hide a match.
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        const std::string name = TypeName(L, 1);
        if (const auto* d = ctx.pool->FindMessageTypeByName(name)) {
            lua_pushstring(L, d->name().c_str());
            lua_pushstring(L, d->full_name().c_str());
            lua_pushliteral(L, "message");
            return 3;
        }
        if (const auto* e = ctx.pool->FindEnumTypeByName(name)) {
            lua_pushstring(L, e->name().c_str());
            lua_pushstring(L, e->full_name().c_str());
            lua_pushliteral(L, "enum");
            return 3;
        }
        // Unlike encode and decode, an unknown name does not throw, so a script can use this to
        // ask whether a type is loaded.
        return 0;
    });
}

// pb.enum(type, nameOrNumber): the number for a name, the name for a number.
int Enum(lua_State* L) {
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        const auto* e = ctx.pool->FindEnumTypeByName(TypeName(L, 1));
        if (e == nullptr) {
            throw std::invalid_argument("unknown enum type '" + TypeName(L, 1) + "'");
        }
        // Tests the actual type, so the string "1" is looked up as a name and not as the number 1.
        if (lua_type(L, 2) == LUA_TNUMBER) {
            const double n = lua_tonumber(L, 2);
            // A number that is not a whole int, such as 1.5, never reaches the cast and finds
            // nothing.
            const auto* v =
                IsIntegerOf<int>(n) ? e->FindValueByNumber(static_cast<int>(n)) : nullptr;
            if (v != nullptr) {
                lua_pushstring(L, v->name().c_str());
                return 1;
            }
        } else if (const auto* v = e->FindValueByName(ToString(L, 2))) {
            lua_pushnumber(L, v->number());
            return 1;
        }
        // An unknown name or number returns no value, whereas an unknown enum type throws above.
        return 0;
    });
}

// pb.clear(): forgets every loaded type.
int Clear(lua_State* L) {
    return Guard(L, [&] {
        Context& ctx = ContextOf(L);
        // The factory goes before the pool, as in the destructor's order: its messages rely on the
        // old pool's descriptors, which the next line destroys. The new factory is then tied to
        // the new pool.
        ctx.factory.reset();
        ctx.pool = std::make_unique<gp::DescriptorPool>();
        ctx.factory = std::make_unique<gp::DynamicMessageFactory>(ctx.pool.get());
        // Kept in step with the pool, so that pb.types() starts empty again.
        ctx.files.clear();
        return 0;
    });
}

}  // namespace

// Creates the state's Context on the first call and reuses it later, so opening the module again
// keeps the loaded types. The function table is new on each call.
int OpenPb(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool open = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!open) {
        lua_pushlightuserdata(L, const_cast<char*>(&kContextKey));
        // The registry key pushed just before stays below this userdata until the lua_rawset that
        // stores the pair.
        void* mem = lua_newuserdata(L, sizeof(Context));
        // Constructed before the finalizer is attached, so __gc never sees raw memory.
        bool made = false;
        // A C++ exception must not pass through Lua's C frames. The flag lets luaL_error run after
        // the handler has ended, because its jump could skip the release of the caught exception.
        try {
            new (mem) Context();
            made = true;
        } catch (...) {
        }
        if (!made) {
            return luaL_error(L, "cannot create the pb context");
        }
        lua_newtable(L);
        lua_pushcfunction(L, &ContextGc);
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        // From here the registry keeps the Context alive, so it lasts until the state is closed.
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    static const luaL_Reg kFunctions[] = {
        {"load", &Load},   {"loadfile", &LoadFile}, {"encode", &Encode}, {"decode", &Decode},
        {"types", &Types}, {"fields", &Fields},     {"type", &Type},     {"enum", &Enum},
        {"clear", &Clear}, {nullptr, nullptr},
    };
    lua_newtable(L);
    // With a null name, luaL_register fills the table on top of the stack and sets no global; that
    // table is the module returned.
    luaL_register(L, nullptr, kFunctions);
    return 1;
}

// The dotted names need entries of their own, because Lua's require looks up the whole name and
// does not search inside the pb table.
void PreloadPbModules(LuaState& state) {
    state.Preload("pb", &OpenPb);
    state.Preload("pb.io", &OpenPbIo);
    state.Preload("pb.conv", &OpenPbConv);
    state.Preload("pb.buffer", &OpenPbBuffer);
    state.Preload("pb.slice", &OpenPbSlice);
}

}  // namespace platform::lua

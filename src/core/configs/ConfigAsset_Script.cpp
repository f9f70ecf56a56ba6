// The configuration tables as scripts read them: core.configs.ConfigAsset with one
// lookup per form, every row a Lua table keyed by column name. The game's own script
// table ConfigAsset (run at start-up) stands on these.
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/configs/ConfigAsset.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/Value.h"

namespace core::configs {
namespace {

// A row on its way to Lua (nil for none).
struct ScriptRow {
    // May be the very record held in the row cache, hence const. Push copies the values, so a
    // script that changes its Lua table leaves the cached row alone.
    std::shared_ptr<const ConfigRow> row;
};

}  // namespace
}  // namespace core::configs

namespace platform::lua {
// Conversion goes one way, from C++ to Lua. The specialisation has to be declared before the
// bindings below first use it, which is why the namespace is closed and reopened around it.
template <>
struct Stack<core::configs::ScriptRow> {
    static constexpr bool supported = true;
    // Leaves exactly one value on the Lua stack on either path, matching the returned 1.
    static int Push(Runtime&, lua_State* L, const core::configs::ScriptRow& r) {
        if (!r.row) {
            lua_pushnil(L);
            return 1;
        }
        const auto& fields = r.row->fields();
        // The column count is only a size hint for the hash part; there are no array elements.
        lua_createtable(L, 0, static_cast<int>(fields.size()));
        for (const auto& [name, value] : fields) {
            lua_pushlstring(L, name.data(), name.size());
            if (const auto* i = std::get_if<std::int64_t>(&value)) {
                // Where lua_Number is a double, integers are exact only up to 2^53.
                lua_pushnumber(L, static_cast<lua_Number>(*i));
            } else if (const auto* d = std::get_if<double>(&value)) {
                lua_pushnumber(L, *d);
            } else {
                const auto& s = std::get<std::string>(value);
                // The explicit length keeps zero bytes inside blobs and text.
                lua_pushlstring(L, s.data(), s.size());
            }
            // The key is at -2 and the value at -1, so the table is at -3. Both are popped,
            // leaving the table on top for the next column; of two columns with the same name the
            // later one stays.
            lua_rawset(L, -3);
        }
        return 1;
    }
    static core::configs::ScriptRow Get(Runtime&, lua_State* L, int idx) {
        ThrowArgError(L, idx, "nothing (rows only go to scripts)");
    }
    static bool Is(lua_State*, int, Runtime&) { return false; }
    static std::string Name() { return "table|nil"; }
};
}  // namespace platform::lua

namespace core::configs {
namespace {

using platform::lua::Value;
using SQLiteWrapper::SqlParam;

// An id or field value from a script: a whole number or a string.
SqlParam ParamOf(const Value& v) {
    // The type is kept because it is part of the cache key: 7 and "7" are remembered separately.
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        // 3.0 becomes the integer 3 and so shares its cache entry, while 2.5, infinity and NaN
        // raise. The limit of 9.0e15 lies just under 2^53 (about 9.007e15), so an accepted double
        // is an exact whole number and the cast cannot overflow.
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.0e15) {
            return static_cast<std::int64_t>(*d);
        }
        throw ConfigError("ids and values are whole numbers or strings");
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        return *s;
    }
    throw ConfigError("ids and values are whole numbers or strings");
}

// Takes the rows by value so that each can be moved, not copied, into its own shared record.
std::vector<ScriptRow> ScriptRows(std::vector<ConfigRow> rows) {
    std::vector<ScriptRow> out;
    out.reserve(rows.size());
    for (auto& r : rows) {
        out.push_back({std::make_shared<const ConfigRow>(std::move(r))});
    }
    return out;
}

// Scripts and C++ callers share this one instance, so an Open, SetIds or Dispose from a script
// affects both.
ConfigAsset& Config() {
    return ConfigAsset::Instance();
}

void Open(const std::string& path) {
    Config().Open(path);
}
void OpenInstalled() {
    Config().OpenInstalled();
}
bool Ready() {
    return Config().ready();
}
// Rows a script already holds are Lua copies and stay usable.
void Dispose() {
    Config().Dispose();
}
void SetIds(const std::string& table, std::vector<std::string> ids) {
    Config().SetIds(table, std::move(ids));
}
// Gives nil both for a missing row and when no database is open, so a script that must tell them
// apart asks ready.
ScriptRow ById(const std::string& table, const Value& id) {
    return {Config().RowById(table, {ParamOf(id)})};
}
ScriptRow ByTwoIds(const std::string& table, const Value& id, const Value& secondId) {
    return {Config().RowById(table, {ParamOf(id), ParamOf(secondId)})};
}
// Ids go in the order of the table's id columns. A table with fewer than three raises ConfigError,
// so SetIds or Register has to name them first.
ScriptRow ByThreeIds(const std::string& table, const Value& id, const Value& secondId,
                     const Value& thirdId) {
    return {Config().RowById(table, {ParamOf(id), ParamOf(secondId), ParamOf(thirdId)})};
}
// Raises when no database is open, where ById would give nil.
std::vector<ScriptRow> All(const std::string& table) {
    return ScriptRows(Config().Rows(table));
}
// Matches the first id column only, even on a table with two or three.
std::vector<ScriptRow> AllById(const std::string& table, const Value& id) {
    return ScriptRows(Config().RowsById(table, ParamOf(id)));
}
std::vector<ScriptRow> ByField(const std::string& table, const std::string& field,
                               const Value& value) {
    return ScriptRows(Config().RowsByField(table, field, ParamOf(value)));
}
// Gives 0 both for an empty table and without a database.
double Len(const std::string& table) {
    return static_cast<double>(Config().RowCount(table));
}
// Going through ParamOf first makes 7, 7.0 and "7" all come out as 15 zeros and a 7; a fraction
// such as 2.5 raises instead of being padded.
std::string Padded(const Value& v) {
    const SqlParam p = ParamOf(v);
    if (const auto* i = std::get_if<std::int64_t>(&p)) {
        return ConfigAsset::convertToString(*i);
    }
    return ConfigAsset::convertToString(std::get<std::string>(p));
}

}  // namespace
}  // namespace core::configs

WL_DECLARE_CLASS(core::configs::ConfigAsset, "core.configs.ConfigAsset") {
    using namespace core::configs;
    // GetById and GetAll are entered several times under one name; their forms differ in the
    // number of arguments. The + before the DatabaseFile lambdas turns them into plain function
    // pointers. Setting DatabaseFile affects later OpenInstalled calls, not a database already
    // open.
    c.StaticMethod("Open", &Open, {"path"})
        .StaticMethod("OpenInstalled", &OpenInstalled)
        .StaticMethod("ready", &Ready)
        .StaticMethod("Dispose", &Dispose)
        .StaticMethod("SetIds", &SetIds, {"table", "ids"})
        .StaticMethod("GetById", &ById, {"table", "id"})
        .StaticMethod("GetById", &ByTwoIds, {"table", "id", "secondId"})
        .StaticMethod("GetById", &ByThreeIds, {"table", "id", "secondId", "thirdId"})
        .StaticMethod("GetAll", &All, {"table"})
        .StaticMethod("GetAll", &AllById, {"table", "id"})
        .StaticMethod("getByField", &ByField, {"table", "fieldName", "value"})
        .StaticMethod("GetLen", &Len, {"table"})
        .StaticMethod("convertToString", &Padded, {"value"})
        .StaticProperty(
            "DatabaseFile", +[] { return ConfigAsset::DatabaseFile; },
            +[](std::string file) { ConfigAsset::DatabaseFile = std::move(file); });
}

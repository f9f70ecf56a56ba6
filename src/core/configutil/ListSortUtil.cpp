/*
 * Works out the sorted order of a list of Lua-reachable items without moving them. SortedOrder
 * checks the keys, then makes one protected call to ReadKeys per item and captures the results as
 * plain C++ values, row by row. Once the last row is in, each value is reduced to its key's kind
 * and a stable sort of positions compares those copies. Lua is not touched while sorting, so a
 * failing getter stops the work before the first comparison.
 */
#include "core/configutil/ListSortUtil.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/lua/ProtectedCall.h"
#include "platform/lua/Runtime.h"

namespace core::configutil::detail {

namespace {

enum class Kind { Boolean, Number, Text, Other };

Kind KindOfScriptType(const std::string& type) {
    if (type == "boolean") {
        return Kind::Boolean;
    }
    if (type == "number" || type == "integer") {
        return Kind::Number;
    }
    if (type == "string") {
        return Kind::Text;
    }
    return Kind::Other;
}

Kind KindOfLuaType(int type) {
    switch (type) {
        case LUA_TBOOLEAN:
            return Kind::Boolean;
        case LUA_TNUMBER:
            return Kind::Number;
        case LUA_TSTRING:
            return Kind::Text;
        default:
            return Kind::Other;
    }
}

// A readable property of cls or of one of its bases, fields and script properties alike.
const platform::scene::FieldInfo* Readable(const platform::scene::ClassInfo* cls,
                                           std::string_view name) {
    // The nearest class wins, and its fields are searched before its script properties. An entry
    // without a getter is passed over rather than ending the search, so a readable base property
    // of the same name is still found.
    for (const auto* c = cls; c != nullptr; c = c->base()) {
        for (const auto* list : {&c->fields, &c->scriptProperties}) {
            for (const auto& f : *list) {
                if (f.name == name && f.scriptGet != nullptr) {
                    return &f;
                }
            }
        }
    }
    return nullptr;
}

// (item, name...) -> the values: a table's own fields, another value's properties
// through its class's getters. Runs protected, so a failing getter is a Lua error.
int ReadKeys(lua_State* L) {
    const int keys = lua_gettop(L) - 1;
    const bool table = lua_istable(L, 1);
    for (int k = 0; k < keys; ++k) {
        // Raw access ignores a table's metatable, while the other branch needs the metamethods to
        // reach the getters.
        if (table) {
            lua_pushvalue(L, 2 + k);
            lua_rawget(L, 1);
        } else {
            lua_getfield(L, 1, lua_tostring(L, 2 + k));
        }
    }
    // The values were pushed last, so they are the results: with two names the top is 3 on entry,
    // keys is 2, and the values land at 4 and 5.
    return keys;
}

struct KeyValue {
    bool flag = false;
    double number = 0.0;
    std::string text;
};

// A value as read, before the key's kind is known.
struct RawValue {
    int type = LUA_TNIL;
    KeyValue value;
};

// Keeps each reading a later kind may ask for. The string "10" gets text "10" and number 10, while
// "abc" keeps number 0. By Lua's truth rule 0 and "" set flag; nil and false do not.
RawValue Capture(lua_State* L, int idx) {
    RawValue raw;
    raw.type = lua_type(L, idx);
    raw.value.flag = lua_toboolean(L, idx) != 0;
    if (raw.type == LUA_TNUMBER) {
        raw.value.number = lua_tonumber(L, idx);
    }
    if (raw.type == LUA_TSTRING || raw.type == LUA_TNUMBER) {
        lua_pushvalue(L, idx);  // a number is turned into text on a copy
        std::size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        raw.value.text.assign(s, n);
        lua_pop(L, 1);
        if (raw.type == LUA_TSTRING && lua_isnumber(L, idx) != 0) {
            raw.value.number = lua_tonumber(L, idx);
        }
    }
    return raw;
}

// The value as the key's kind reads it; absent values are false, 0 and "".
KeyValue As(RawValue raw, Kind kind) {
    KeyValue v;
    switch (kind) {
        case Kind::Boolean:
            v.flag = raw.value.flag;
            break;
        case Kind::Number:
            v.number = raw.value.number;
            break;
        case Kind::Text:
            v.text = std::move(raw.value.text);
            break;
        case Kind::Other:
            break;
    }
    return v;
}

// stable_sort needs a strict weak ordering, which NaN would break under plain < and >, so it is
// ranked explicitly: NaN against 5 gives 0 - 1 = -1. A descending key negates the result, which
// moves NaN to the end.
int Compare(const KeyValue& x, const KeyValue& y, Kind kind) {
    switch (kind) {
        case Kind::Boolean:
            return static_cast<int>(x.flag) - static_cast<int>(y.flag);
        case Kind::Number: {
            const bool xn = std::isnan(x.number);
            const bool yn = std::isnan(y.number);
            if (xn || yn) {
                return static_cast<int>(yn) - static_cast<int>(xn);  // NaN first, all alike
            }
            return x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        }
        case Kind::Text:
            return x.text.compare(y.text) < 0 ? -1 : (x.text == y.text ? 0 : 1);
        case Kind::Other:
            return 0;
    }
    return 0;
}

// Puts the Lua stack back to its height at construction when the scope ends, also when a C++
// exception ends it.
class StackTop {
  public:
    explicit StackTop(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    StackTop(const StackTop&) = delete;
    StackTop& operator=(const StackTop&) = delete;
    ~StackTop() { lua_settop(L_, top_); }

  private:
    lua_State* L_;
    int top_;
};

}  // namespace

std::vector<std::size_t> SortedOrder(lua_State* L, std::size_t count,
                                     const std::function<void(std::size_t)>& pushItem,
                                     const SortSubject& subject,
                                     const std::vector<std::string>& propertyName,
                                     const std::vector<bool>& sortBy) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    if (count < 2) {
        return order;
    }
    const std::size_t keys = propertyName.size();
    std::vector<Kind> kinds(keys, Kind::Other);
    std::vector<bool> known(keys, false);
    for (std::size_t k = 0; k < keys; ++k) {
        if (propertyName[k].empty()) {
            throw ListSortError(kEmptySortKey);
        }
        // A class must know each key, and its declaration fixes the kind here. For plain tables a
        // missing field is just nil, and the kind stays open until values are read.
        if (subject.cls != nullptr) {
            const auto* f = Readable(subject.cls, propertyName[k]);
            if (f == nullptr) {
                throw ListSortError(kUnknownSortKey);
            }
            kinds[k] = f->scriptType != nullptr ? KindOfScriptType(f->scriptType()) : Kind::Other;
            known[k] = true;
        }
    }

    platform::lua::Runtime& rt = platform::lua::RuntimeFromRegistry(L);
    std::vector<RawValue> raw(count * keys);
    for (std::size_t i = 0; i < count; ++i) {
        const StackTop restore(L);
        // Handler, function, item and names fill keys + 3 slots; the spare one leaves room for a
        // pushItem that holds its list on the stack beside the item.
        if (lua_checkstack(L, static_cast<int>(keys) + 4) == 0) {
            throw ListSortError("too many sort keys");
        }
        rt.PushTracebackHandler(L);
        const int handler = lua_gettop(L);
        lua_pushcfunction(L, &ReadKeys);
        pushItem(i);
        for (const auto& name : propertyName) {
            lua_pushlstring(L, name.data(), name.size());
        }
        platform::lua::CallAbove(L, handler, static_cast<int>(keys) + 1, static_cast<int>(keys));
        // Results are read from the handler's own slot up, which relies on CallAbove having taken
        // the handler away.
        for (std::size_t k = 0; k < keys; ++k) {
            raw[i * keys + k] = Capture(L, handler + static_cast<int>(k));
            // A table list takes each key's kind from its first non-nil value.
            if (!known[k] && raw[i * keys + k].type != LUA_TNIL) {
                kinds[k] = KindOfLuaType(raw[i * keys + k].type);
                known[k] = true;
            }
        }
    }
    // This waits for the last row because a table key's kind may come from a late item: after nil,
    // nil, 4 the key is a number and both nils count as 0.
    std::vector<KeyValue> values(count * keys);
    for (std::size_t j = 0; j < values.size(); ++j) {
        values[j] = As(std::move(raw[j]), kinds[j % keys]);
    }
    // With two keys, item 3 has its values at 6 and 7. The first key that differs decides, keys
    // past the end of sortBy count as ascending, and a full tie answers false, so list order
    // stands.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < keys; ++k) {
            int c = Compare(values[a * keys + k], values[b * keys + k], kinds[k]);
            const bool ascending = k < sortBy.size() ? sortBy[k] : true;
            if (!ascending) {
                c = -c;
            }
            if (c != 0) {
                return c < 0;
            }
        }
        return false;
    });
    return order;
}

}  // namespace core::configutil::detail

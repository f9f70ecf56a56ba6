#pragma once

#include <lua.hpp>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/Runtime.h"
#include "platform/lua/Stack.h"
#include "platform/scene/TypeRegistry.h"

namespace core::configutil {

// Raised for a sort key that is empty or names no readable property.
class ListSortError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// The messages the sort raises, as the game's tools show them.
inline constexpr const char* kEmptySortKey = "没有指字对象的排序字段属性名!";
inline constexpr const char* kUnknownSortKey = "在对象中没有找到指定属性!";

namespace detail {

// Where the sort finds an item's properties: the class a registered item belongs to
// (null for plain Lua tables, whose keys are their fields).
struct SortSubject {
    const platform::scene::ClassInfo* cls = nullptr;
};

// The positions of the count items in sorted order. pushItem(i) pushes item i onto L.
// Keys are read once per item, through the class's script getters; the order is stable.
std::vector<std::size_t> SortedOrder(lua_State* L, std::size_t count,
                                     const std::function<void(std::size_t)>& pushItem,
                                     const SortSubject& subject,
                                     const std::vector<std::string>& propertyName,
                                     const std::vector<bool>& sortBy);

}  // namespace detail

// Sorts a list of a registered class by its readable properties, in priority order, each
// ascending (sortBy true) or descending. Booleans, numbers and text compare by value
// (absent values as false, 0 and ""; text by its bytes); properties of other types count
// as equal. Items equal in every key keep their order. The properties are read through
// the class's script getters, so the runtime of a Lua state is needed.
template <class T>
class ListSortUtil {
  public:
    ListSortUtil(platform::lua::Runtime& runtime, std::vector<T>& list,
                 std::vector<std::string> propertyName, std::vector<bool> sortBy)
        : runtime_(runtime),
          list_(list),
          propertyName_(std::move(propertyName)),
          sortBy_(std::move(sortBy)) {}
    // Every key ascending.
    ListSortUtil(platform::lua::Runtime& runtime, std::vector<T>& list,
                 std::vector<std::string> propertyName)
        : ListSortUtil(runtime, list, propertyName, std::vector<bool>(propertyName.size(), true)) {}

    std::vector<T>& List() const { return list_; }
    const std::vector<std::string>& PropertyName() const { return propertyName_; }
    const std::vector<bool>& SortBy() const { return sortBy_; }

    // The same list, sorted in place. ListSortError for a bad key once there are two
    // items to compare.
    std::vector<T>& Sort() {
        if (list_.size() < 2) {
            return list_;
        }
        using Item = std::remove_pointer_t<T>;
        const detail::SortSubject subject{platform::lua::ClassInfoOf<Item>()};
        lua_State* L = runtime_.mainState();
        const auto order = detail::SortedOrder(
            L, list_.size(),
            [&](std::size_t i) { platform::lua::StackOf<T>::Push(runtime_, L, list_[i]); }, subject,
            propertyName_, sortBy_);
        std::vector<T> sorted;
        sorted.reserve(list_.size());
        for (const std::size_t i : order) {
            sorted.push_back(std::move(list_[i]));
        }
        list_ = std::move(sorted);
        return list_;
    }

  private:
    platform::lua::Runtime& runtime_;
    std::vector<T>& list_;
    std::vector<std::string> propertyName_;
    std::vector<bool> sortBy_;
};

}  // namespace core::configutil

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core::manager {

// One name index as wl-publish writes it: a JSON object from group to the list of asset
// names in it. The text comes from a downloaded bundle, so anything may be in it.
struct NameIndex {
    // Asset name to its group; a name listed twice keeps the group listed first.
    std::unordered_map<std::string, std::string> groups;
    // Names listed again, here or already in the known map, in file order.
    std::vector<std::string> duplicates;

    // None for text that is not a JSON object of name lists, with why: the end of a
    // sentence that begins with the index's name (naming the group at fault, if one is).
    // A name in known counts as listed before.
    static std::optional<NameIndex> Parse(std::string_view text,
                                          const std::unordered_map<std::string, std::string>& known,
                                          std::string& why);
};

}  // namespace core::manager

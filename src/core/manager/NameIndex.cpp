/*
 * Turns the JSON text of a name index into a map from asset name to group, and lists the names
 * that were already taken. The result is all or nothing: the first malformed group or name fills
 * why and drops what was read so far.
 */
#include "core/manager/NameIndex.h"

#include <nlohmann/json.hpp>

namespace core::manager {

std::optional<NameIndex> NameIndex::Parse(std::string_view text,
                                          const std::unordered_map<std::string, std::string>& known,
                                          std::string& why) {
    // File order decides which group keeps a name listed twice.
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    // Parsing runs with exceptions off, so broken or empty text arrives here as a discarded value.
    if (doc.is_discarded() || !doc.is_object()) {
        why = " is missing or not a JSON object of name lists";
        return std::nullopt;
    }
    NameIndex index;
    for (const auto& [group, names] : doc.items()) {
        if (!names.is_array()) {
            why = ": group \"" + group + "\" is not a list of names";
            return std::nullopt;
        }
        for (const auto& name : names) {
            if (!name.is_string()) {
                why = ": group \"" + group + "\" lists a value that is not a name";
                return std::nullopt;
            }
            std::string n = name.get<std::string>();
            // With {"a": ["x"], "b": ["x", "y"]} and nothing known, x stays in a, y goes to b, and
            // duplicates holds x.
            if (known.contains(n) || index.groups.contains(n)) {
                index.duplicates.push_back(std::move(n));
            } else {
                index.groups.emplace(std::move(n), group);
            }
        }
    }
    return index;
}

}  // namespace core::manager

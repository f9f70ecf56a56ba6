/*
 * Answers folder and suffix queries for a resource kind from one constant table, indexed by the
 * enum's numeric value. A value outside the table becomes a null row: the folder query logs an
 * error and returns an empty string, while the suffix query silently returns the path unchanged.
 */
#include "core/gameutil/ResPathUtil.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/log/Log.h"

namespace core::gameutil {

using game::util::ResPathType;

namespace {

struct PathRow {
    std::string_view name;
    std::string_view folder;  // empty: no folder of its own
    std::string_view suffix;
};

// Rows are found by position alone, so their order must follow the numeric values of ResPathType;
// the name serves only the error text.
constexpr std::array<PathRow, 10> kPaths{{
    {"UiPanel", "prefabs/panel/", ".prefab"},
    {"Prefab", "prefabs/models/", ".prefab"},
    {"Atlas", "atlas/icons/", ".png"},
    {"BigSprite", "atlas/bigImg/", ""},
    {"Eff", "prefabs/eff/", ".prefab"},
    {"Scene", "3dScenes/", ".bundle"},
    {"Audio", "audio/", ".mp3"},
    {"Mat", "mat/", ".mat"},
    {"Shader", "shader/", ".shader"},
    {"Txt", "", ".json"},
}};

const PathRow* RowOf(ResPathType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < static_cast<std::int32_t>(kPaths.size()) ? &kPaths[i] : nullptr;
}

}  // namespace

std::string ResPathUtil::GetResLocalPath(ResPathType resType) {
    const PathRow* row = RowOf(resType);
    // Txt has a row but no folder, so it fails here too and is logged by name; a value without a
    // row, such as 10, is logged as its number.
    if (row == nullptr || row->folder.empty()) {
        const std::string name = row != nullptr
                                     ? std::string(row->name)
                                     : std::to_string(static_cast<std::int32_t>(resType));
        platform::log::Error("resType is error -->" + name);
        return {};
    }
    return std::string(row->folder);
}

std::string ResPathUtil::GetAssetExName(ResPathType tp, const std::string& filePath) {
    const PathRow* row = RowOf(tp);
    return row != nullptr ? filePath + std::string(row->suffix) : filePath;
}

}  // namespace core::gameutil

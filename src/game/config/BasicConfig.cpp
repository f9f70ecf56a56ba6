/*
 * Registers the BasicConfig record type under its table name and serves its texts to scripts. Read
 * fills a record from one row, and getFuncDesc finds a record by id through ConfigAsset.
 */
#include "game/config/BasicConfig.h"

#include "core/configs/AllCfgs.h"
#include "core/configs/ConfigAsset.h"
#include "core/configutil/SqlUtil.h"
#include "platform/lua/ClassBuilder.h"

namespace game::config {

namespace {
using core::configutil::SqlUtil;

// The registration is a side effect of initializing this constant; the bool exists to give the
// lambda something to initialize.
const bool registered = [] {
    core::configs::AllCfgs::Register<BasicConfig>("BasicConfig", {"id"});
    return true;
}();
}  // namespace

void BasicConfig::Read(const SQLiteWrapper::SQliteDataReader& row) {
    row.ReadRow([this](std::string_view name, const SQLiteWrapper::SqlValue& value,
                       SQLiteWrapper::SQLiteDataTypes type) {
        // Matching by name makes the column order irrelevant, and other columns are ignored.
        if (name == "id") {
            _id = SqlUtil::SafeGetStr(value, type);
        } else if (name == "val") {
            _val = SqlUtil::SafeGetStr(value, type);
        }
    });
}

std::string BasicConfigUtil::getFuncDesc(const std::string& key) {
    (void)registered;
    const auto found = core::configs::ConfigAsset::Instance().GetById<BasicConfig>(key);
    return found ? found->val() : std::string();
}

}  // namespace game::config

WL_DECLARE_CLASS(game::config::BasicConfigUtil, "game.config.BasicConfigUtil") {
    c.StaticMethod("getFuncDesc", &game::config::BasicConfigUtil::getFuncDesc, {"key"});
}

#pragma once

#include <map>
#include <string>

#include "core/configs/IConfigObj.h"

namespace game::config {

// The sample record: the columns "id" and "val" of the table BasicConfig, as text.
class BasicConfig final : public core::configs::IConfigObj {
  public:
    static inline std::map<std::string, int> ordMap;

    void Read(const SQLiteWrapper::SQliteDataReader& row) override;
    const std::string& id() const { return _id; }
    const std::string& val() const { return _val; }

  private:
    std::string _id;
    std::string _val;
};

// Descriptions by key from BasicConfig.
class BasicConfigUtil {
  public:
    // The val of the row whose id is key, or "" when there is none (or no database).
    static std::string getFuncDesc(const std::string& key);
};

}  // namespace game::config

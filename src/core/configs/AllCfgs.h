#pragma once

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace core::configs {

// Which table each record type reads and which columns are a table's ids (element 0
// the first id, 1 and 2 the second and third). Records enter themselves from their own
// .cpp file with Register.
class AllCfgs {
  public:
    static std::map<std::string, std::vector<std::string>, std::less<>>& idMaps();
    static std::map<std::type_index, std::string>& tpMaps();

    // ids empty: the table's first id is the column "id".
    template <class T>
    static void Register(const std::string& table, std::vector<std::string> ids = {}) {
        tpMaps()[std::type_index(typeid(T))] = table;
        if (!ids.empty()) {
            idMaps()[table] = std::move(ids);
        }
    }
};

}  // namespace core::configs

/*
 * Keeps the two registries as function-local statics, built on first use, so a Register call
 * during static initialisation finds them ready.
 */
#include "core/configs/AllCfgs.h"

namespace core::configs {

std::map<std::string, std::vector<std::string>, std::less<>>& AllCfgs::idMaps() {
    static std::map<std::string, std::vector<std::string>, std::less<>> maps;
    return maps;
}

std::map<std::type_index, std::string>& AllCfgs::tpMaps() {
    static std::map<std::type_index, std::string> maps;
    return maps;
}

}  // namespace core::configs

#include "platform/scene/ExecutionOrder.h"

#include <typeinfo>
#include <unordered_map>

#include "platform/scene/Behaviour.h"

namespace platform::scene {

namespace {
// Made on first use: declarations run from static initialisers of other files.
std::unordered_map<std::type_index, int>& Table() {
    static std::unordered_map<std::type_index, int> table;
    return table;
}
}  // namespace

bool ExecutionOrder::Declare(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
        Table().insert_or_assign(e.type, e.order);
    }
    return true;
}

int ExecutionOrder::Of(const Behaviour& behaviour) {
    const auto& table = Table();
    const auto it = table.find(typeid(behaviour));
    return it != table.end() ? it->second : 0;
}

}  // namespace platform::scene

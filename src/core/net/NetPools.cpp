/*
 * Picks the object manager behind the pools: the given one, else the registry's.
 */
#include "core/net/NetPools.h"

#include "core/manager/GameManager.h"

namespace core::net {

manager::ObjectManager* NetPools::objects() const {
    return objects_ != nullptr ? objects_ : manager::GameManager::Instance().objManager();
}

}  // namespace core::net

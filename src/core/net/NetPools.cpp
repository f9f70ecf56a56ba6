#include "core/net/NetPools.h"

#include "core/manager/GameManager.h"

namespace core::net {

manager::ObjectManager* NetPools::objects() const {
    return objects_ != nullptr ? objects_ : manager::GameManager::Instance().objManager();
}

void NetPools::Refresh() const {
    cache_ = {};
    const manager::ObjectManager* objects = this->objects();
    if (objects == nullptr) {
        return;
    }
    cache_.lifetime = objects->lifetime();
    cache_.objects = objects;
    cache_.version = objects->poolsVersion();
    cache_.writers = objects->GetPool<platform::io::BinaryWriter>();
    cache_.readers = objects->GetPool<platform::io::BinaryReader>();
    cache_.records = objects->GetPool<NetCmdData>();
}

}  // namespace core::net

/*
 * Sets up the long-lived scene roots and the pools of message objects, and keeps named persistent
 * objects under one root. Initialize must run before the pools or the audio objects are used.
 * Pools are keyed by short type name, and poolsVersion_ tells GetPool when the pointers it has
 * remembered are out of date.
 */
#include "core/manager/ObjectManager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "AppConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/net/NetCmdData.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/scene/World.h"

namespace core::manager {

using platform::scene::GameObject;

// Keeps what follows the last "::" of the demangled name, or of the raw type name if demangling
// fails. Classes that differ only in namespace therefore share a key, and the pool made later
// replaces the earlier one.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ObjectManager::Initialize() {
    PoolRootObject();
    m_ObjectPools.clear();
    // Makes GetPool forget the pool pointers it found before, which would dangle now that the
    // pools are gone.
    ++poolsVersion_;
    notDestryObj.clear();
    if (!notDestryTrans) {
        GameObject* root = GameObject::Create("notdestryroot");
        platform::scene::World::Current().DontDestroyOnLoad(root);
        notDestryTrans = root->transform();
    }
    if (!audioSourceBg) {
        audioSourceBg = AddNotDestryRoot("audioSourceBg");
    }
    if (!audioSourceClip) {
        audioSourceClip = AddNotDestryRoot("audioSourceClip");
    }
    using platform::io::BinaryReader;
    using platform::io::BinaryWriter;
    auto* writers = CreatePool<BinaryWriter>(nullptr, [](BinaryWriter& w) { w.Reset(); });
    // Filled up front because Get on an empty pool ends in PoolEmptyError, not in a new object.
    for (int i = 0; i < AppConst::NetMessagePoolMax; ++i) {
        writers->Release(std::make_shared<BinaryWriter>());
    }
    auto* readers = CreatePool<BinaryReader>(nullptr, [](BinaryReader& r) { r.Clear(); });
    for (int i = 0; i < AppConst::NetMessagePoolMax; ++i) {
        readers->Release(std::make_shared<BinaryReader>());
    }
    // The two actions keep the pooled flag in step with where the record is: false once handed
    // out, true once cleared and returned.
    auto* records = CreatePool<NetCmdData>([](NetCmdData& d) { d.pooled = false; },
                                           [](NetCmdData& d) {
                                               d.Clear();
                                               d.pooled = true;
                                           });
    for (int i = 0; i < AppConst::NetMessagePoolMax; ++i) {
        records->Release(std::make_shared<NetCmdData>());
    }
    gameutil::DebuggerUtil::Log("ObjectManager.Initialize.end");
}

void ObjectManager::OnUpdate(float /*deltaTime*/) {}

void ObjectManager::OnDispose() {
    ClearNotDestry();
}

// Made on first use and made again if the reference has become empty.
platform::scene::Transform* ObjectManager::PoolRootObject() {
    if (!m_PoolRootObject) {
        GameObject* root = GameObject::Create("ObjectMgr");
        root->transform()->set_localScale({1, 1, 1});
        root->transform()->set_localPosition({0, 0, 0});
        m_PoolRootObject = root->transform();
    }
    return m_PoolRootObject.get();
}

GameObject* ObjectManager::AddNotDestryRoot(const std::string& name) {
    if (notDestryObj.contains(name)) {
        return nullptr;
    }
    GameObject* go = GameObject::Create(name);
    notDestryObj.emplace(name, go);
    go->transform()->SetParent(notDestryTrans.get());
    platform::scene::World::Current().DontDestroyOnLoad(go);
    return go;
}

// Forgetting the names along with the objects lets AddNotDestryRoot use them again.
void ObjectManager::ClearNotDestry() {
    for (auto& [name, go] : notDestryObj) {
        platform::scene::Object::Destroy(go.get());
    }
    notDestryObj.clear();
}

}  // namespace core::manager

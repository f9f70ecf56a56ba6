#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::scene {

using InstanceId = std::int32_t;

class Object;
// Declares a class to the type registry (DeclareClass.h); classes with private fields
// befriend it.
template <class T>
struct DeclareClass;

namespace detail {
// Shared between an object and every weak handle to it; cleared when the object goes.
struct Anchor {
    Object* object;
};
}  // namespace detail

// Base of everything that lives in the scene or comes from a bundle: a process-unique
// instance id, a name, and the anchor that weak handles read.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId GetInstanceID() const { return id_; }
    virtual const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }

    // Destroy is carried out at the end of the frame; until then the object still works.
    bool destroyPending() const { return destroyPending_; }

    // Removes the object at the end of the current frame (game objects take their
    // children and components with them).
    static void Destroy(Object* object);
    // Removes the object now. Not to be called on an object whose code is running.
    static void DestroyImmediate(Object* object);

    // Made on first use: most assets never get a handle, and a bundle makes thousands.
    // Like the rest of an object, taken on one thread at a time.
    const std::shared_ptr<detail::Anchor>& anchor() const {
        if (!anchor_) {
            anchor_ = std::make_shared<detail::Anchor>(detail::Anchor{const_cast<Object*>(this)});
        }
        return anchor_;
    }

  protected:
    // Runs the type's own tear-down; GameObject and Component route it through the
    // life cycle. Returns false when the object must not be destroyed this way.
    virtual void DestroyNow();

  private:
    friend class World;
    InstanceId id_;
    std::string name_;
    bool destroyPending_ = false;
    mutable std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace platform::scene

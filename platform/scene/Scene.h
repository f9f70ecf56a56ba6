/*
 * Declares a scene as an ordered list of owned root objects, readable by anyone but changed
 * through private calls that its friends use to move whole unique_ptrs in and out.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::scene {

class GameObject;
class World;

// A set of root objects loaded together; the roots own everything below them.
class Scene {
  public:
    Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
    // Defined in the .cpp, since deleting the roots needs the complete GameObject type, which is
    // only declared here.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    World& world() const { return *world_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* GetRoot(int index) const;
    std::vector<GameObject*> GetRootGameObjects() const;

  private:
    friend class Transform;
    friend class GameObject;
    friend class World;

    void AdoptRoot(std::unique_ptr<GameObject> root, int index = -1);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);
    int IndexOf(const GameObject* root) const;

    World* world_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace platform::scene

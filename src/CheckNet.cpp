#include "CheckNet.h"

#include <utility>

#include "ProjectRoot.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"

void CheckNet::Start() {
    if (auto* button = retryButton.get()) {
        button->AddListener([self = platform::scene::Ref<CheckNet>(this)] {
            if (self) {
                self->Retry();
            }
        });
    }
}

void CheckNet::Retry() {
    platform::scene::GameObject* root = platform::scene::GameObject::Find("ProjectRoot");
    ProjectRoot* project = root != nullptr ? root->GetComponent<ProjectRoot>() : nullptr;
    if (project == nullptr) {
        return;
    }
    // A retry that still finds no network puts up a fresh panel; this one goes either way.
    platform::scene::Object::Destroy(gameObject());
    project->OnInitGame(std::move(completion));
}

WL_DECLARE_CLASS(CheckNet, "CheckNet") {
    c.Base<platform::scene::Behaviour>().Field("retryButton", &CheckNet::retryButton);
}

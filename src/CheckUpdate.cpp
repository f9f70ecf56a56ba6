#include "CheckUpdate.h"

#include "ProjectRoot.h"
#include "platform/scene/ClassBuilder.h"
#include "platform/scene/GameObject.h"

void CheckUpdate::Start() {
    // The update flow (extraction, version check, download) runs here once it exists;
    // until then the resources count as ready at once.
    platform::scene::GameObject* root = platform::scene::GameObject::Find("ProjectRoot");
    ProjectRoot* project = root != nullptr ? root->GetComponent<ProjectRoot>() : nullptr;
    if (project != nullptr) {
        const platform::scene::Ref<platform::scene::GameObject> panel(gameObject());
        project->OnInitGame([panel] {
            if (panel) {
                platform::scene::Object::Destroy(panel.get());
            }
        });
    }
}

WL_DECLARE_CLASS(CheckUpdate, "CheckUpdate") {
    c.Base<platform::scene::Behaviour>()
        .Field("slider", &CheckUpdate::slider)
        .Field("statusText", &CheckUpdate::statusText)
        .Field("tip", &CheckUpdate::tip)
        .Field("tipText", &CheckUpdate::tipText)
        .Field("tipButton", &CheckUpdate::tipButton)
        .Field("furtherPanel", &CheckUpdate::furtherPanel);
}

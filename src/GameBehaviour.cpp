#include "GameBehaviour.h"

#include "platform/scene/ClassBuilder.h"

WL_DECLARE_CLASS(GameBehaviour, "GameBehaviour") {
    c.Base<platform::scene::Behaviour>();
}

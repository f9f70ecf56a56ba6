#pragma once

#include <string_view>

#include "platform/scene/GameObject.h"

namespace core::gameutil {

// Layers and sorting of a tree of scene objects, the part of Util the managers use
// too; inactive objects below go count as well.
class SortingUtil {
  public:
    static void ChangeObjLayer(platform::scene::GameObject* parent, std::string_view layername);
    static void ChangeLayers(platform::scene::GameObject* go, int layer);
    static void ChangeObjSorting(platform::scene::GameObject* go, int sort, int layer);
    static void ChangeObjSorting(platform::scene::GameObject* go, int sort,
                                 std::string_view sortingName);
    static void ChangeObjSorting(platform::scene::GameObject* go, int sort, bool isUI,
                                 bool isNeedRay);
    static void ChangeParticSorting(platform::scene::GameObject* go, int sort, int layer);
    static void ChangeCanvasLayerOrder(platform::scene::GameObject* go,
                                       std::string_view canvasLayer, int sortingOrder);
    static int GetLayerOrder(const platform::scene::GameObject* go);
    static int GetLayerOrderInParent(const platform::scene::GameObject* go);
    static void SetEffectOrderBaseOnPanel(platform::scene::GameObject* go, int offset);
    static void SetUIEffectClip(platform::scene::GameObject* go);
};

}  // namespace core::gameutil

#pragma once

#include "platform/assets/Texture.h"
#include "platform/lua/LuaRef.h"
#include "platform/scene/Ref.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// A graphic whose geometry a script makes: populateMesh(graphic, vh) is called whenever
// the mesh is rebuilt (after SetVerticesDirty, a colour or a size change) with an empty
// VertexHelper to fill, in rect units from the pivot. An error in it is logged with its
// traceback and the graphic draws nothing until it is rebuilt again.
class CustomGraphic : public Graphic {
  public:
    const lua::LuaFunction& populateMesh() const { return populateMesh_; }
    void set_populateMesh(lua::LuaFunction f);
    assets::Texture* texture() const { return texture_.get(); }
    void set_texture(assets::Texture* t);
    assets::Texture* mainTexture() const override { return texture_.get(); }

  protected:
    void OnPopulateMesh(VertexHelper& vh) override;

  private:
    lua::LuaFunction populateMesh_;
    scene::Ref<assets::Texture> texture_;
};

// A mesh effect written in a script: modifyMesh(effect, vh) gets the graphic's mesh after
// the graphic (and the effects before this one) built it, and may change or add to it.
class ScriptMeshEffect : public BaseMeshEffect {
  public:
    const lua::LuaFunction& modifyMesh() const { return modifyMesh_; }
    void set_modifyMesh(lua::LuaFunction f);

  protected:
    void Modify(VertexHelper& vh) override;

  private:
    lua::LuaFunction modifyMesh_;
};

}  // namespace platform::ui

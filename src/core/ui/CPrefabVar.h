#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/VarData.h"
#include "platform/scene/Behaviour.h"

namespace core::ui {

// Named, typed references to objects of the template it sits on the root of, so scripts
// reach them by name rather than by path.
class CPrefabVar : public platform::scene::Behaviour {
  public:
    using Factory = std::function<std::optional<VarData>(platform::scene::GameObject*)>;

    std::vector<VarData> varData;
    int m_selectedIndex = -1;
    std::vector<std::pair<VarType, std::string>> varKeys;

    // Name prefix → the variable made from an object (none when it lacks the component).
    static const std::map<std::string, Factory>& AutoBindDict();

    // The first variable named varName decides: its slot of varType when that holds a T.
    template <class T>
    T* GetVar(const std::string& varName, VarType varType) const;
    std::vector<VarData> GetVarArray() const { return varData; }
    std::optional<std::string> GetVarNameByType(VarType varType);
    std::vector<std::string> varTypes();
    // Scans the tree from this object down: "#<prefix>_<rest>" names become variables.
    void AutoBind();
    void TryInit();

  private:
    void Visit(platform::scene::Transform* t);
};

inline bool IsVarType(VarType t) {
    return static_cast<unsigned>(t) <= 8;
}

template <class T>
T* CPrefabVar::GetVar(const std::string& varName, VarType varType) const {
    for (const auto& v : varData) {
        if (v.name != varName) {
            continue;
        }
        if (IsVarType(varType)) {
            return dynamic_cast<T*>(v.GetValue(varType));
        }
    }
    return nullptr;
}

}  // namespace core::ui

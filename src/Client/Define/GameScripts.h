#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Client::Define {

// Everything the framework asks of the game's scripts, in one place: the files run at
// start-up and every function called by name. Changing a name here changes it for the
// boot sequence and every caller.
struct GameScripts {
    // Run at start-up, in this order.
    static constexpr std::array<std::string_view, 4> StartupFiles = {
        "Common/define", "Core/DBData/ConfigAsset", "Core/PanelManager/PanelManager",
        "model/Models"};

    struct Function {
        std::string_view table;
        std::string_view name;
    };
    static constexpr Function ConfigAssetInit{"ConfigAsset", "Init"};
    static constexpr Function ModelsInit{"Models", "Init"};
    static constexpr Function CheckAndUpdateAdsTime{"AdsData", "CheckAndUpdateAdsTime"};
    static constexpr Function SaveAllDatas{"PlayerData", "SaveAllDatas"};
    static constexpr Function SaveOrDelAdsLastTm{"AdsData", "SaveOrDelAdsLastTm"};
    static constexpr Function SetDay{"PlayerData", "SetDay"};
    static constexpr Function GetReward{"AdsData", "GetReward"};
    static constexpr Function OnRecvCmd{"CmdHandler", "OnRecvCmd"};
    static constexpr Function GetFloatingTextPrefab{"Main", "GetFloatingTextPrefab"};

    // Functions looked up on a table chosen at run time.
    static constexpr std::string_view ControllerOnCreate = "OnCreate";  // <controller>.OnCreate
    static constexpr std::string_view ClassNew = "New";                 // <class>.New
    static constexpr std::string_view AddComponentTable = "AddComponent";
    static constexpr std::string_view CallTableFuncTable = "CallTableFunc";
    // A panel's controller script is the panel name followed by this.
    static constexpr std::string_view ControllerSuffix = "Ctrl";
};

// A value handed to a script function inside its argument array.
using ScriptValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using ScriptArgs = std::vector<ScriptValue>;

// Where the boot sequence's calls into the scripts go. The Lua runtime provides the
// real one; until it is running, calls are skipped with a debug-log line.
class ScriptGateway {
  public:
    virtual ~ScriptGateway() = default;
    virtual void DoFile(std::string_view file) = 0;
    // A non-empty argument array reaches the function as one array value.
    virtual void CallMethodNoReturn(std::string_view table, std::string_view function,
                                    const ScriptArgs& args) = 0;
    void Call(const GameScripts::Function& f, const ScriptArgs& args = {}) {
        CallMethodNoReturn(f.table, f.name, args);
    }
};

class NoScriptRuntime final : public ScriptGateway {
  public:
    void DoFile(std::string_view file) override;
    void CallMethodNoReturn(std::string_view table, std::string_view function,
                            const ScriptArgs& args) override;
};

}  // namespace Client::Define

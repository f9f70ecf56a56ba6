#pragma once

#include <string>
#include <vector>

#include "Client/Define/GameScripts.h"

namespace wltest {

// Stands in for the script runtime and records what the framework asked of it, as
// "file:<name>" and "<table>.<function>(<args>)" lines.
class RecordingScripts : public Client::Define::ScriptGateway {
  public:
    void DoFile(std::string_view file) override { calls.push_back("file:" + std::string(file)); }
    void CallMethodNoReturn(std::string_view table, std::string_view function,
                            const Client::Define::ScriptArgs& args) override;
    std::vector<std::string> calls;
};

}  // namespace wltest

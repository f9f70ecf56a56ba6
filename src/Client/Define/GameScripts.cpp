/*
 * Answers script requests without running anything: each file or function asked for becomes one
 * log line.
 */
#include "Client/Define/GameScripts.h"

#include "core/gameutil/DebuggerUtil.h"

namespace Client::Define {

void NoScriptRuntime::DoFile(std::string_view file) {
    core::gameutil::DebuggerUtil::Log("no script runtime: skipped file {0}", {std::string(file)});
}

// The arguments are dropped and do not appear in the log, which names only the table and function.
void NoScriptRuntime::CallMethodNoReturn(std::string_view table, std::string_view function,
                                         const ScriptArgs& /*args*/) {
    core::gameutil::DebuggerUtil::Log("no script runtime: skipped {0}.{1}",
                                      {std::string(table), std::string(function)});
}

}  // namespace Client::Define

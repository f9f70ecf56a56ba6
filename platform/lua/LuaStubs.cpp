/*
 * Turns the type registry into Lua annotation text and writes it to disk. EmitLuaStubs binds the
 * scene fields, then passes each registered class to Stub, which builds the whole text in memory,
 * and hands the result to WriteFile. FunType, WriteFunction and Params all take parameter names
 * from ParamName, so a parameter reads the same in overload lines, param lines and the signature.
 * The stubs for routines and frame events are constants written as they stand.
 */
#include "platform/lua/LuaStubs.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/lua/SceneFields.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {
namespace {

using scene::ClassInfo;
using scene::ScriptOverload;

// Kept in step by hand with the functions the Lua chunk in Routines.cpp defines; nothing derives
// one from the other.
constexpr const char* kRoutineStub = R"lua(---@meta
-- Resumable script routines. The looper resumes each one once per frame, after every
-- Update, when its wait is over; a routine runs at once up to its first wait.
---@class routine
routine = {}

---Starts f(...) as a routine.
---@param f function
---@return thread
function routine.start(f, ...) end

---Waits game seconds (scaled by the time scale).
---@param seconds number
function routine.wait(seconds) end

---Waits unscaled seconds.
---@param seconds number
function routine.waitrealtime(seconds) end

---Waits n frames (default 1: the next frame).
---@param n? integer
function routine.step(n) end

---Waits until predicate() is true; it is asked once per frame.
---@param predicate fun(): boolean
function routine.waituntil(predicate) end

---Waits until request.isDone (a field or a method) is true.
---@param request table|userdata
function routine.waitfor(request) end

---Ends a routine at its current wait.
---@param co thread
function routine.stop(co) end

---@return integer
function routine.count() end
)lua";

constexpr const char* kLooperStub = R"lua(---@meta
-- Per-frame events: the looper calls these globals when a script defines them.
-- Order in a frame: Update, then the routines whose wait is over, then LateUpdate.
-- FixedUpdate runs on each physics step. An error is logged; the frame goes on.

---@param deltaTime number game seconds of this frame
---@param unscaledDeltaTime number
function Update(deltaTime, unscaledDeltaTime) end

function LateUpdate() end

---@param fixedDeltaTime number
function FixedUpdate(fixedDeltaTime) end
)lua";

// A prefix test: "__add" counts, "__" alone does not. Stub leaves such methods out because scripts
// reach them through operators rather than by name.
bool IsMetamethod(const std::string& name) {
    return name.size() > 2 && name[0] == '_' && name[1] == '_';
}

// A parameter named after a reserved word, such as "end", would make the stub's function line a
// syntax error, so ParamName appends an underscore to these.
bool IsLuaKeyword(const std::string& name) {
    static const std::set<std::string> kKeywords = {
        "and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
        "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
        "repeat",   "return", "then", "true", "until",  "while"};
    return kKeywords.contains(name);
}

// The name of parameter i (self at 0 for methods): the declared one, else p1, p2, ...
std::string ParamName(const ScriptOverload& o, std::size_t i, bool method) {
    // For a method paramTypes starts with self while paramNames starts at the first real argument,
    // so i = 1 reads name 0. Callers start at 1 for methods; i = 0 would wrap the unsigned
    // subtraction.
    const std::size_t named = method ? i - 1 : i;
    if (named < o.paramNames.size() && !o.paramNames[named].empty()) {
        const std::string& name = o.paramNames[named];
        return IsLuaKeyword(name) ? name + "_" : name;
    }
    // Numbered from one without counting self: a method's i = 2 gives named = 1 and the name "p2".
    return "p" + std::to_string(named + 1);
}

// The names between the parentheses of a definition. Self is skipped because the colon in
// "function A:f(x)" already supplies it.
std::string Params(const ScriptOverload& o, bool method) {
    std::string out;
    for (std::size_t i = method ? 1 : 0; i < o.paramTypes.size(); ++i) {
        if (!out.empty()) {
            out += ", ";
        }
        out += ParamName(o, i, method);
    }
    return out;
}

// Builds a type such as "fun(self: A, x: number): string". Self is spelled out here because an
// overload line has no colon to imply it.
std::string FunType(const ScriptOverload& o, const std::string& self, bool method) {
    std::string out = "fun(";
    bool first = true;
    if (method) {
        out += "self: " + self;
        first = false;
    }
    for (std::size_t i = method ? 1 : 0; i < o.paramTypes.size(); ++i) {
        out += first ? "" : ", ";
        first = false;
        out += ParamName(o, i, method) + ": " + o.paramTypes[i]();
    }
    out += ")";
    // A null returnType means the function returns nothing, and the result part is left off.
    if (o.returnType != nullptr) {
        out += ": " + o.returnType();
    }
    return out;
}

// The first overload becomes the definition with its param and return lines, and the others become
// overload lines above it. The overload list must not be empty, since front() is read
// unconditionally.
void WriteFunction(std::ostream& out, const std::string& cls, const scene::MethodInfo& m,
                   bool method) {
    const ScriptOverload& first = m.overloads.front();
    for (std::size_t k = 1; k < m.overloads.size(); ++k) {
        out << "---@overload " << FunType(m.overloads[k], cls, method) << "\n";
    }
    for (std::size_t i = method ? 1 : 0; i < first.paramTypes.size(); ++i) {
        out << "---@param " << ParamName(first, i, method) << " " << first.paramTypes[i]() << "\n";
    }
    if (first.returnType != nullptr) {
        out << "---@return " << first.returnType() << "\n";
    }
    out << "function " << cls << (method ? ":" : ".") << m.name << "(" << Params(first, method)
        << ") end\n\n";
}

std::string Stub(const ClassInfo& info) {
    std::ostringstream out;
    out << "---@meta\n";
    // The namespace tables the dotted name walks through.
    std::string path;
    // For "A.B.C" this writes a line for A and one for A.B; the last part gets its table from the
    // class line further down. The "or {}" keeps what another stub already put there.
    for (std::size_t dot = info.name.find('.'); dot != std::string::npos;
         dot = info.name.find('.', dot + 1)) {
        path = info.name.substr(0, dot);
        out << path << " = " << path << " or {}\n";
    }
    out << "\n---@class " << info.name;
    // A registered base wins. An object class without one is placed under the root object class,
    // the same fallback RegisterAll uses for bindings; the root is excluded so that it does not
    // inherit from itself.
    if (const ClassInfo* base = info.base()) {
        out << " : " << base->name;
    } else if (info.isObject && info.name != "platform.scene.Object") {
        out << " : platform.scene.Object";
    }
    out << "\n";
    for (const auto* list : {&info.fields, &info.scriptProperties}) {
        for (const auto& f : *list) {
            // Without a getter the field is not visible to scripts; RegisterClass skips it by the
            // same test.
            if (f.scriptGet != nullptr) {
                out << "---@field " << f.name << " " << f.scriptType()
                    << (f.scriptSet == nullptr ? " read-only" : "") << "\n";
            }
        }
    }
    for (const auto& p : info.staticProperties) {
        out << "---@field " << p.name << " " << p.scriptType()
            << (p.set == nullptr ? " read-only" : "") << "\n";
    }
    // These describe calling the class table itself, as in A(1, 2), which RegisterClass supports
    // through __call. The New form is written separately below.
    for (const auto& c : info.constructors) {
        out << "---@overload " << FunType(c, info.name, false) << "\n";
    }
    out << info.name << " = {}\n\n";
    for (const auto& e : info.enums) {
        // Values of an unnamed enumeration go straight onto the class table, those of a named one
        // into a table of their own, just as RegisterClass lays them out.
        const std::string table = e.name.empty() ? info.name : info.name + "." + e.name;
        if (!e.name.empty()) {
            out << table << " = {\n";
            for (const auto& [name, value] : e.values) {
                out << "    " << name << " = " << value << ",\n";
            }
            out << "}\n\n";
        } else {
            for (const auto& [name, value] : e.values) {
                out << table << "." << name << " = " << value << "\n";
            }
            out << "\n";
        }
    }
    if (!info.constructors.empty()) {
        // Wrapping the constructors in a MethodInfo lets WriteFunction treat them like any static
        // function with overloads.
        scene::MethodInfo ctor{"New", info.constructors};
        WriteFunction(out, info.name, ctor, false);
    }
    for (const auto& m : info.staticMethods) {
        WriteFunction(out, info.name, m, false);
    }
    for (const auto& m : info.methods) {
        if (!IsMetamethod(m.name)) {
            WriteFunction(out, info.name, m, true);
        }
    }
    return out.str();
}

// Replaces the file's contents. Binary mode keeps line ends as "\n" on platforms that would
// translate them.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the single test below covers a failed open, write or flush.
    // Left to the destructor, a late error such as a full disk would go unnoticed.
    out.close();
    if (!out) {
        throw std::filesystem::filesystem_error("cannot write", path,
                                                std::make_error_code(std::errc::io_error));
    }
}

}  // namespace

std::size_t EmitLuaStubs(const std::filesystem::path& folder) {
    // RegisterAll starts with the same call, so the stubs and the live bindings are built from the
    // same fields.
    BindSceneFields(scene::TypeRegistry::Instance());
    std::filesystem::create_directories(folder);
    std::size_t written = 0;
    for (const auto& info : scene::TypeRegistry::Instance().classes()) {
        // The dots stay in the file name: class "A.B" is written to "A.B.lua" in this folder, not
        // to a subfolder.
        WriteFile(folder / (info->name + ".lua"), Stub(*info));
        ++written;
    }
    WriteFile(folder / "routine.lua", kRoutineStub);
    WriteFile(folder / "looper.lua", kLooperStub);
    // The two fixed files count as well, so 10 classes give 12.
    return written + 2;
}

}  // namespace platform::lua

// Arbitrary bytes as an enciphered script: the decipher must either give text or raise
// std::invalid_argument / std::runtime_error, and the loader must either compile the
// file or report a Lua error; the chunk is only compiled, never run. Whatever the
// bytes, enciphering them and deciphering the result gives them back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

#include "LuaRuntime/LuaLoader.h"
#include "core/util/EncodeUtil.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("wl-decipher-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

struct Runtime {
    std::shared_ptr<LuaRuntime::LuaLoader> loader = std::make_shared<LuaRuntime::LuaLoader>();
    platform::lua::LuaState lua;
    Runtime() {
        loader->AddSearchPath(Folder().string());
        lua.SetFileSource(loader);
    }
};

Runtime& Shared() {
    static Runtime runtime;
    return runtime;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using core::util::EncodeUtil;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        EncodeUtil::DecryptLua(text);
    } catch (const std::invalid_argument&) {
    } catch (const std::runtime_error&) {
    }

    if (EncodeUtil::Decrypt(EncodeUtil::EncryptLua(text), EncodeUtil::DefaultLuaKey) != text) {
        __builtin_trap();
    }

    std::ofstream(Folder() / "fuzz.lua", std::ios::binary | std::ios::trunc) << text;
    Runtime& runtime = Shared();
    try {
        // loadfile compiles through the loader without running the chunk.
        runtime.lua.DoString("local f, err = loadfile('fuzz'); assert(f or err)");
    } catch (const platform::lua::LuaError&) {
    }
    return 0;
}

#pragma once

// What the end-to-end tests of the runner's window share: where the built tools are,
// a file read whole, a shell command's first line, and waiting for a client's log line.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/ChildProcess.h"

namespace wltest {

inline std::string ToolBinary(const std::string& name) {
    const char* build = std::getenv("WL_BUILD_DIR");
    return std::string(build != nullptr ? build : "build/release") + "/tools/" + name;
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first line a shell command prints.
inline std::string FirstLine(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 512> buffer{};
    if (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out = buffer.data();
    }
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

// Waits until the file holds the text or the client has ended; gives up after a while so
// a broken client cannot hang the run.
inline bool WaitForText(const std::filesystem::path& path, const std::string& text,
                        ChildProcess& client, int tenthsOfASecond = 300) {
    for (int i = 0; i < tenthsOfASecond; ++i) {
        if (ReadAll(path).find(text) != std::string::npos) {
            return true;
        }
        if (!client.running()) {
            return ReadAll(path).find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace wltest

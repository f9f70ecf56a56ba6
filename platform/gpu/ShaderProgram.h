#pragma once

#include <string>
#include <vector>

namespace platform::gpu {

// A linked GLSL ES 3.00 program. A compile or link failure throws GpuError carrying the
// shader's name (its file name) and the compiler's log.
class ShaderProgram {
  public:
    ShaderProgram(const std::string& name, const std::string& vertexSource,
                  const std::string& fragmentSource);
    // name.vert and name.frag from the folder; each of defines (a macro name) is defined
    // in both, right after their #version line, for a variant of one source.
    static ShaderProgram FromFiles(const std::string& folder, const std::string& name,
                                   const std::vector<std::string>& defines = {});
    // The folder of the shipped shaders (resources/shaders of the source tree).
    static std::string DefaultFolder();

    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&&) = delete;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return program_; }
    const std::string& name() const { return name_; }
    int UniformLocation(const char* uniform) const;

  private:
    std::string name_;
    unsigned program_ = 0;
};

}  // namespace platform::gpu

/*
 * Turns GLSL source text into a linked program and owns its GL name. FromFiles reads a vertex and
 * fragment pair, inserts the macros and hands both texts to the constructor, which compiles, fixes
 * the attribute slots and links. Each failing step releases the GL objects made so far and throws
 * with the driver's log. A GL context must be current throughout, also at destruction.
 */
#include "platform/gpu/ShaderProgram.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/Gles.h"
#include "platform/gpu/GpuError.h"
#include "platform/io/ReadFileBytes.h"

namespace platform::gpu {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log, so at least
    // one byte is kept. Returning through c_str() cuts the text at that zero.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

GLuint Compile(GLenum kind, const std::string& file, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader object, so it is fetched before the delete.
        const std::string log = ShaderLog(shader);
        glDeleteShader(shader);
        throw GpuError("shader " + file + " does not compile: " + log);
    }
    return shader;
}

std::string ReadText(const std::string& path) {
    const auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        throw GpuError("shader " + path + " cannot be read");
    }
    return {bytes->begin(), bytes->end()};
}

// The source with a #define line per macro after its first line (the #version line,
// which must come first).
std::string WithDefines(const std::string& source, const std::vector<std::string>& defines) {
    if (defines.empty()) {
        return source;
    }
    const std::size_t eol = source.find('\n');
    std::string lines;
    for (const std::string& d : defines) {
        lines += "#define " + d + " 1\n";
    }
    // A source without a newline is all first line, so the macros go after it on lines of their
    // own.
    if (eol == std::string::npos) {
        return source + "\n" + lines;
    }
    std::string out = source;
    out.insert(eol + 1, lines);
    return out;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& name, const std::string& vertexSource,
                             const std::string& fragmentSource)
    : name_(name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, name + ".vert", vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, name + ".frag", fragmentSource);
    } catch (...) {
        // Nothing else owns the vertex shader yet, so it would leak if the fragment shader failed
        // to compile.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // The vertex layout every batch uses.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aUv");
    glBindAttribLocation(program_, 2, "aColor");
    glLinkProgram(program_);
    // The shaders are still attached, so GL just marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = ProgramLog(program_);
        glDeleteProgram(program_);
        program_ = 0;
        throw GpuError("shader " + name + " does not link: " + log);
    }
}

ShaderProgram ShaderProgram::FromFiles(const std::string& folder, const std::string& name,
                                       const std::vector<std::string>& defines) {
    const std::string base = folder + "/" + name;
    const std::string vertex = WithDefines(ReadText(base + ".vert"), defines);
    const std::string fragment = WithDefines(ReadText(base + ".frag"), defines);
    // The folder is part of the name, so error messages show the path of the shader.
    return ShaderProgram(base, vertex, fragment);
}

std::string ShaderProgram::DefaultFolder() {
    // The macro must expand to a string literal, which is joined at compile time; the folder is
    // therefore fixed when the program is built.
    return WL_SOURCE_DIR "/resources/shaders";
}

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : name_(std::move(other.name_)), program_(std::exchange(other.program_, 0)) {}

int ShaderProgram::UniformLocation(const char* uniform) const {
    // GL answers -1 for a uniform that is absent or was optimised away, and glUniform calls
    // silently ignore that location.
    return glGetUniformLocation(program_, uniform);
}

}  // namespace platform::gpu

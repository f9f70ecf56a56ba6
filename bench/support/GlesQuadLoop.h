/*
 * Draws a fixed set of textured, tinted triangles with plain GLES 3.0 calls. The constructor needs
 * a current context and sets up the program, vertex layout, buffers, uniforms, texture and
 * blending once. Move changes vertices in memory only; the next Frame uploads them and draws.
 * Frame binds nothing itself, so it relies on the constructor's bindings still being current:
 * other GL work in between, or a second loop, would redirect its uploads and its draw.
 */
#pragma once
// The benches' hand-written GLES loop: the same shader as the device's batches, its own
// vertex array and buffers, the quads streamed every frame and drawn in one call. The
// figure our draw paths are held against.

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gpu/DrawBatch.h"

namespace wlbench {

class GlesQuadLoop {
  public:
    // Draws these triangles (indices into vertices) with the texture and matrix.
    GlesQuadLoop(std::vector<platform::gpu::GpuVertex> vertices, std::vector<std::uint32_t> indices,
                 GLuint texture, const platform::gpu::Mat4& viewProjection)
        : vertices_(std::move(vertices)), indices_(std::move(indices)) {
        program_ = glCreateProgram();
        vs_ = Compile(GL_VERTEX_SHADER,
                      "#version 300 es\nuniform mat4 m;\nlayout(location=0) in vec3 p;\n"
                      "layout(location=1) in vec2 t;\nlayout(location=2) in vec4 c;\n"
                      "out vec2 vt;\nout vec4 vc;\n"
                      "void main(){vt=t;vc=c;gl_Position=m*vec4(p,1.0);}\n");
        // The colour leaves the shader multiplied by its alpha, which the blend function set below
        // expects. Red 1.0 at alpha 0.5 is written as 0.5 and added to half of what is already
        // there.
        fs_ = Compile(GL_FRAGMENT_SHADER,
                      "#version 300 es\nprecision mediump float;\nuniform sampler2D s;\n"
                      "in vec2 vt;\nin vec4 vc;\nout vec4 o;\n"
                      "void main(){vec4 x=vc*texture(s,vt);o=vec4(x.rgb*x.a,x.a);}\n");
        glAttachShader(program_, vs_);
        glAttachShader(program_, fs_);
        glLinkProgram(program_);
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        // The vertex array must be bound first, because it records the index buffer binding and
        // the attribute layout that follow.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        // Only storage is reserved here. The vectors never change size afterwards, so the uploads
        // in Frame always fit.
        glBufferData(GL_ARRAY_BUFFER, vertexBytes(), nullptr, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(), nullptr, GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(platform::gpu::GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        // The offsets follow the vertex layout: three position floats take bytes 0 to 11, two
        // texture floats 12 to 19, and the colour starts at 20.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
        glEnableVertexAttribArray(2);
        // GL_TRUE normalizes the four colour bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(20));
        // glUniform calls act on the program in use, so this comes before the matrix and sampler
        // are set.
        glUseProgram(program_);
        glUniformMatrix4fv(glGetUniformLocation(program_, "m"), 1, GL_FALSE,
                           viewProjection.m.data());
        glUniform1i(glGetUniformLocation(program_, "s"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~GlesQuadLoop() {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        // A shader still attached is only marked for deletion; it goes when the program does. The
        // texture is the caller's and is not deleted.
        glDeleteShader(vs_);
        glDeleteShader(fs_);
        glDeleteProgram(program_);
    }
    // A copy would hold the same GL names, and both destructors would delete them.
    GlesQuadLoop(const GlesQuadLoop&) = delete;
    GlesQuadLoop& operator=(const GlesQuadLoop&) = delete;

    // Moves count vertices from first by (dx, dy), as a hand-written loop moves a quad.
    void Move(std::size_t first, std::size_t count, float dx, float dy) {
        // A range running past the end is cut short: with 8 vertices, first 6 and count 4 move
        // only 6 and 7.
        for (std::size_t i = first; i < first + count && i < vertices_.size(); ++i) {
            vertices_[i].x += dx;
            vertices_[i].y += dy;
        }
    }

    // One frame: streamed, drawn, waited for.
    void Frame() const {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes(), vertices_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes(), indices_.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                       nullptr);
        // Waits for the GPU to finish, so the time measured covers the drawing and not just the
        // queueing of commands.
        glFinish();
    }

  private:
    static GLuint Compile(GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }
    GLsizeiptr vertexBytes() const {
        return static_cast<GLsizeiptr>(vertices_.size() * sizeof(platform::gpu::GpuVertex));
    }
    GLsizeiptr indexBytes() const {
        return static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t));
    }

    std::vector<platform::gpu::GpuVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    GLuint program_ = 0, vs_ = 0, fs_ = 0;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

}  // namespace wlbench

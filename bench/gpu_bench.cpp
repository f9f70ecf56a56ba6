// 1,000 textured quads a frame on the headless GLES 3 context: through the device's
// Draw(batches) as one batch ("ours") and through a hand-written loop with its own
// buffers, one upload and one draw call ("baseline"). Both wait for the frame to finish,
// so the figures are whole frames on the same target.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/HeadlessContext.h"

namespace {

using platform::gpu::DrawBatch;
using platform::gpu::GpuVertex;

constexpr int kSize = 256;
constexpr int kQuads = 1000;

struct Gpu {
    platform::gpu::HeadlessContext context{kSize, kSize};
    platform::gpu::GpuDevice device;
    platform::gpu::GpuTexture texture = platform::gpu::GpuTexture::Solid(200, 180, 90, 255);
    DrawBatch batch;
    Gpu() {
        context.BeginFrame();
        device.SetViewport({0, 0, kSize, kSize});
        batch.viewProjection = platform::gpu::Mat4::PixelSpace(kSize, kSize);
        batch.texture = &texture;
        for (int q = 0; q < kQuads; ++q) {
            const float x = static_cast<float>((q * 37) % (kSize - 16));
            const float y = static_cast<float>((q * 91) % (kSize - 16));
            const auto base = static_cast<std::uint32_t>(batch.vertices.size());
            const float xs[4] = {x, x, x + 16, x + 16};
            const float ys[4] = {y, y + 16, y + 16, y};
            for (int i = 0; i < 4; ++i) {
                batch.vertices.push_back({xs[i], ys[i], 0, (i >= 2) ? 1.0f : 0.0f,
                                          (i == 1 || i == 2) ? 1.0f : 0.0f, 255, 255, 255, 200});
            }
            for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
                batch.indices.push_back(base + i);
            }
        }
    }
};

Gpu& Shared() {
    static Gpu gpu;
    return gpu;
}

void Ours(benchmark::State& state) {
    Gpu& gpu = Shared();
    const std::vector<DrawBatch> batches{gpu.batch};
    for (auto _ : state) {
        gpu.device.BeginFrame();
        gpu.device.Draw(batches);
        glFinish();
    }
    state.counters["drawCalls"] = gpu.device.stats().drawCalls;
}

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void Baseline(benchmark::State& state) {
    Gpu& gpu = Shared();
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER,
                              "#version 300 es\nuniform mat4 m;\nlayout(location=0) in vec3 p;\n"
                              "layout(location=1) in vec2 t;\nlayout(location=2) in vec4 c;\n"
                              "out vec2 vt;\nout vec4 vc;\n"
                              "void main(){vt=t;vc=c;gl_Position=m*vec4(p,1.0);}\n");
    const GLuint fs = Compile(GL_FRAGMENT_SHADER,
                              "#version 300 es\nprecision mediump float;\nuniform sampler2D s;\n"
                              "in vec2 vt;\nin vec4 vc;\nout vec4 o;\n"
                              "void main(){vec4 x=vc*texture(s,vt);o=vec4(x.rgb*x.a,x.a);}\n");
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLuint vao = 0, vbo = 0, ibo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto vbytes = static_cast<GLsizeiptr>(gpu.batch.vertices.size() * sizeof(GpuVertex));
    const auto ibytes = static_cast<GLsizeiptr>(gpu.batch.indices.size() * sizeof(std::uint32_t));
    glBufferData(GL_ARRAY_BUFFER, vbytes, nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(20));
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "m"), 1, GL_FALSE,
                       gpu.batch.viewProjection.m.data());
    glUniform1i(glGetUniformLocation(program, "s"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.texture.id());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (auto _ : state) {
        // Streamed every frame, as the device does.
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, gpu.batch.vertices.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, gpu.batch.indices.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.batch.indices.size()),
                       GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program);
}

// Real time: llvmpipe rasterises on threads of its own.
BENCHMARK(Ours)->Name("ours/quads1000")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Baseline)->Name("baseline/quads1000")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

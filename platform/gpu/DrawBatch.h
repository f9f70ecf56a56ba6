#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpu/Matrix.h"
#include "platform/math/Rect.h"

namespace platform::gpu {

class GpuTexture;

// One vertex of a batch: a position the batch's view-projection maps, a texture
// coordinate (0,0 the texture's lower-left corner) and a straight-alpha colour.
struct GpuVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// What a batch does with the stencil buffer. Masks nest by depth: a mask at depth d
// draws with Increment and ref d-1, what it masks draws with Test and ref d, and the
// mask is taken off again with Decrement and ref d.
// Custom states say it as the stencil unit takes it, for masks kept as bits.
struct StencilState {
    enum class Op {
        Off,        // no test, no write
        Replace,    // writes ref wherever it draws
        Increment,  // where the stencil equals ref, adds one
        Decrement,  // where the stencil equals ref, takes one
        Test,       // draws only where the stencil equals ref
        Custom,     // the fields below
    };
    enum class Compare { Always, Equal };  // (stencil & readMask) against (ref & readMask)
    enum class Pass { Keep, Replace, Zero, Increment, Decrement };  // where the test passes
    Op op = Op::Off;
    std::uint8_t ref = 0;
    Compare compare = Compare::Always;
    Pass pass = Pass::Keep;
    std::uint8_t readMask = 0xFF;
    std::uint8_t writeMask = 0xFF;
};

// One draw call's worth: triangles of one texture (none = white) under one clip rect,
// stencil state and view-projection.
struct DrawBatch {
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
    const GpuTexture* texture = nullptr;
    bool clip = false;
    math::Rect clipRect;  // pixels from the target's lower-left corner
    // Pixels inside the clip rect's edges over which alpha fades in; zero: a hard edge.
    float clipSoftnessX = 0, clipSoftnessY = 0;
    StencilState stencil;
    bool colorWrite = true;  // off for a mask that is not shown itself
    Mat4 viewProjection;
    // Names the vertices and indices: a batch drawn again with the same nonzero number
    // holds the same ones, so the device may draw them from its copy on the GPU. Whoever
    // changes them takes a new number (NewContentGeneration); 0 streams them every draw.
    std::uint64_t contentGeneration = 0;

    // A number no batch had before, in the whole process.
    static std::uint64_t NewContentGeneration();
};

}  // namespace platform::gpu

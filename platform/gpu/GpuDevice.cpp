/*
 * Draws batches through GLES 3 with one vertex array, two variants of one shader and two pairs of
 * buffers: one refilled on each draw, one keeping batches that carry a content generation. Draw
 * sizes the buffers, uploads what is needed, then has Apply set the state for each batch before
 * its draw call. Sizing comes first because giving a buffer new storage drops its contents. The
 * viewport set last also bounds Clear. A GL context must be current from construction to
 * destruction.
 */
#include "platform/gpu/GpuDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/gpu/Gles.h"

namespace platform::gpu {
namespace {

// Rounds to the nearest pixel, so 99.9999 left by float arithmetic becomes 100 where a plain cast
// would give 99.
GLint Px(float v) {
    return static_cast<GLint>(std::lround(v));
}

std::string Folder(const std::string& shaderFolder) {
    return shaderFolder.empty() ? ShaderProgram::DefaultFolder() : shaderFolder;
}

// Softness counts only together with a clip rect; a hard edge needs no more than the scissor test.
bool SoftClipped(const DrawBatch& batch) {
    return batch.clip && (batch.clipSoftnessX > 0 || batch.clipSoftnessY > 0);
}

}  // namespace

// Uniform locations are looked up once here, as they stay fixed for a linked program. The sampler
// is tied to texture unit 0, which the program remembers; setting a uniform requires the program
// to be in use.
GpuDevice::Program::Program(ShaderProgram built) : shader(std::move(built)) {
    viewProjection = shader.UniformLocation("uViewProjection");
    clipRect = shader.UniformLocation("uClipRect");
    clipSoftness = shader.UniformLocation("uClipSoftness");
    glUseProgram(shader.id());
    glUniform1i(shader.UniformLocation("uTexture"), 0);
    glUseProgram(0);
}

// Both programs come from the same shader files, one with SOFT_CLIP defined. The white texture
// stands in for batches without one, so they need no shader of their own.
GpuDevice::GpuDevice(const std::string& shaderFolder)
    : plain_(ShaderProgram::FromFiles(Folder(shaderFolder), "batch")),
      softClip_(ShaderProgram::FromFiles(Folder(shaderFolder), "batch", {"SOFT_CLIP"})),
      white_(GpuTexture::Solid(255, 255, 255, 255)) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &keptVbo_);
    glGenBuffers(1, &keptIbo_);
    // The vertex array records the enabled attributes, their layout and the index buffer, so this
    // has to be bound first.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, r)));
    glBindVertexArray(0);
}

GpuDevice::~GpuDevice() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &keptVbo_);
    glDeleteBuffers(1, &keptIbo_);
}

void GpuDevice::BeginFrame() {
    stats_ = {};
}

void GpuDevice::SetViewport(const math::Rect& pixels) {
    // Remembered because Clear turns it into its scissor rect.
    viewport_ = pixels;
    glViewport(Px(pixels.x), Px(pixels.y), Px(pixels.width), Px(pixels.height));
}

void GpuDevice::Clear(bool colour, math::Color value, bool depth, bool stencil) {
    GLbitfield mask = 0;
    if (colour) {
        // glClear obeys the write masks, so each buffer's mask is opened before it is cleared.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The target holds colours multiplied by alpha, matching the blend function in Draw: red
        // at alpha 0.5 is stored as (0.5, 0, 0, 0.5).
        glClearColor(value.r * value.a, value.g * value.a, value.b * value.a, value.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) {
        // A batch with the Test state leaves the stencil mask at zero, and Draw does not reopen
        // it.
        glStencilMask(0xFF);
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0) {
        return;
    }
    // Only the viewport's part, as a camera with a smaller rect clears only its own.
    glEnable(GL_SCISSOR_TEST);
    glScissor(Px(viewport_.x), Px(viewport_.y), Px(viewport_.width), Px(viewport_.height));
    glClear(mask);
    // Left on, the scissor would also cut whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
}

namespace {
// A batch's triangles as drawn: none without vertices to point at.
std::size_t DrawnIndices(const DrawBatch& batch) {
    // This also guarantees a first vertex for SafeIndices to fall back on.
    return batch.vertices.empty() ? 0 : batch.indices.size();
}

// The vertex layout starting at vertex `first` of the bound buffer: with it, a batch's
// own indices are used as they are (GLES 3.0 has no base vertex).
void PointAttributesAt(std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    // A vertex takes 24 bytes, five floats and four colour bytes, so first = 10 starts at byte
    // 240. Each pointer call captures the array buffer bound at that moment, so the right one must
    // be bound before.
    const std::size_t base = first * sizeof(GpuVertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(GpuVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(GpuVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(GpuVertex, r)));
}
}  // namespace

namespace {
// Grows a buffer to hold at least bytes (twice that, for room), its old contents dropped.
void Reserve(GLenum target, std::size_t bytes, std::size_t& capacity) {
    // A request for 1000 bytes on an empty buffer allocates 2000, and later draws up to that size
    // reuse the storage. The buffer must already be bound to target.
    if (bytes > capacity) {
        capacity = bytes * 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
}
}  // namespace

// Returns the batch's own indices in the usual case, without copying. Otherwise the result points
// into indices_ and holds only until the next call, so it must be uploaded at once.
const std::uint32_t* GpuDevice::SafeIndices(const DrawBatch& batch) {
    const std::size_t n = batch.vertices.size();
    if (std::all_of(batch.indices.begin(), batch.indices.end(),
                    [n](std::uint32_t i) { return i < n; })) {
        return batch.indices.data();
    }
    // Only indices pointing past their batch's vertices are copied, pointed at its first
    // vertex instead.
    indices_.clear();
    for (const std::uint32_t i : batch.indices) {
        indices_.push_back(i < n ? i : 0);
    }
    return indices_.data();
}

// Expects the destination buffers to be bound and large enough. Offsets count vertices and
// indices, not bytes; the indices stay relative to the batch's own first vertex.
void GpuDevice::Upload(const DrawBatch& batch, std::size_t vertexAt, std::size_t indexAt) {
    const std::size_t n = batch.vertices.size();
    const std::size_t count = DrawnIndices(batch);
    if (n > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexAt * sizeof(GpuVertex)),
                        static_cast<GLsizeiptr>(n * sizeof(GpuVertex)), batch.vertices.data());
    }
    if (count > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                        static_cast<GLintptr>(indexAt * sizeof(std::uint32_t)),
                        static_cast<GLsizeiptr>(count * sizeof(std::uint32_t)), SafeIndices(batch));
    }
    stats_.uploads += 1;
}

// Returns the position in kept_ of the batch's copy, or kNotKept. Differing counts under the same
// number mean that the copy is stale: it is retired, and its space stays unused until the kept
// buffers start over.
std::size_t GpuDevice::FindKept(const DrawBatch& batch) {
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        if (k.generation == batch.contentGeneration) {
            if (k.vertexCount == batch.vertices.size() && k.indexCount == DrawnIndices(batch)) {
                return i;
            }
            k.generation = 0;  // no batch that is kept has generation 0
            return kNotKept;
        }
    }
    return kNotKept;
}

// Works in three passes: count and look up, upload, draw. The totals must be known before the
// first upload, since resizing a buffer midway would lose what was already written.
void GpuDevice::Draw(std::span<const DrawBatch> batches) {
    // Batches with a content generation are drawn from the kept buffers, uploaded only
    // when their generation is not there yet; the others are streamed every draw.
    std::size_t streamVertices = 0;
    std::size_t streamIndices = 0;
    std::size_t newVertices = 0;
    std::size_t newIndices = 0;
    std::size_t keptVertices = 0;
    std::size_t keptIndices = 0;
    std::size_t indexCount = 0;
    found_.clear();
    for (const DrawBatch& batch : batches) {
        const std::size_t count = DrawnIndices(batch);
        indexCount += count;
        if (batch.contentGeneration == 0) {
            streamVertices += batch.vertices.size();
            streamIndices += count;
            found_.push_back(kNotKept);
            continue;
        }
        // Counts all kept batches, found or not, because starting over means uploading each of
        // them again; the new totals below cover only those without a copy.
        keptVertices += batch.vertices.size();
        keptIndices += count;
        found_.push_back(FindKept(batch));
        if (found_.back() == kNotKept) {
            newVertices += batch.vertices.size();
            newIndices += count;
        }
    }
    // With nothing to draw, the batches are still counted but no GL call is made.
    if (indexCount == 0) {
        stats_.batches += static_cast<int>(batches.size());
        return;
    }
    glBindVertexArray(vao_);
    // With capacity 1000, 900 used and 200 new vertices, 1100 does not fit and the buffers
    // restart. Running out of either vertex or index room restarts both, as a copy needs its two
    // halves.
    if (keptVertexUsed_ + newVertices > keptVertexCapacity_ ||
        keptIndexUsed_ + newIndices > keptIndexCapacity_) {
        // Full of copies nobody may draw again: start over with room for this draw's.
        kept_.clear();
        // The positions found above pointed into the list just emptied, so each kept batch now
        // counts as new.
        std::fill(found_.begin(), found_.end(), kNotKept);
        keptVertexUsed_ = 0;
        keptIndexUsed_ = 0;
        glBindBuffer(GL_ARRAY_BUFFER, keptVbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIbo_);
        // Capacity never shrinks, and twice this draw's need leaves room for later generations
        // before the next restart.
        keptVertexCapacity_ = std::max(keptVertexCapacity_, keptVertices * 2);
        keptIndexCapacity_ = std::max(keptIndexCapacity_, keptIndices * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(keptVertexCapacity_ * sizeof(GpuVertex)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(keptIndexCapacity_ * sizeof(std::uint32_t)), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (streamIndices > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        // Done once for the whole draw's total, since growing again between uploads would discard
        // the earlier ones.
        Reserve(GL_ARRAY_BUFFER, streamVertices * sizeof(GpuVertex), vboCapacity_);
        Reserve(GL_ELEMENT_ARRAY_BUFFER, streamIndices * sizeof(std::uint32_t), iboCapacity_);
    }
    // Where each batch's vertices and indices are: streamed ones one after the other,
    // kept ones wherever their copy is.
    places_.clear();
    std::size_t vertexAt = 0;
    std::size_t indexAt = 0;
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const DrawBatch& batch = batches[i];
        Place place;
        if (batch.contentGeneration == 0) {
            if (DrawnIndices(batch) > 0) {
                // Bound for each upload because a kept batch just before may have switched to the
                // other pair.
                glBindBuffer(GL_ARRAY_BUFFER, vbo_);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
                Upload(batch, vertexAt, indexAt);
            }
            place = {false, vertexAt, indexAt};
            // Advances even for a batch without triangles, whose vertices the totals counted too,
            // so offsets stay within the reserved size.
            vertexAt += batch.vertices.size();
            indexAt += DrawnIndices(batch);
        } else if (found_[i] != kNotKept) {
            const Kept& k = kept_[found_[i]];
            place = {true, k.vertexAt, k.indexAt};
        } else {
            // New copies go at the end of the used part: with 40 vertices used, a batch of 4 lands
            // at 40 and the next one at 44.
            const Kept made{batch.contentGeneration, keptVertexUsed_, batch.vertices.size(),
                            keptIndexUsed_, DrawnIndices(batch)};
            // A batch without triangles is recorded but uploads nothing.
            if (made.indexCount > 0) {
                glBindBuffer(GL_ARRAY_BUFFER, keptVbo_);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIbo_);
                Upload(batch, made.vertexAt, made.indexAt);
            }
            keptVertexUsed_ += made.vertexCount;
            keptIndexUsed_ += made.indexCount;
            kept_.push_back(made);
            place = {true, made.vertexAt, made.indexAt};
        }
        places_.push_back(place);
    }

    // Other code may have changed the program since the last draw, so the first Apply has to set
    // it again.
    bound_ = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Source colours are taken as already multiplied by alpha and added in full over what the
    // target keeps.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // What lies on top is decided by batch order alone, and culling is off so that mirrored quads
    // still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    int boundKept = -1;  // which pair of buffers the vertex array points into
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const DrawBatch& batch = batches[i];
        const std::size_t count = DrawnIndices(batch);
        stats_.batches += 1;
        stats_.vertices += static_cast<int>(batch.vertices.size());
        if (count == 0) {
            continue;
        }
        const Place& place = places_[i];
        // The starting -1 equals neither 0 nor 1, so the first batch drawn binds its buffers;
        // after that only a change of pair does.
        if (boundKept != static_cast<int>(place.kept)) {
            boundKept = static_cast<int>(place.kept);
            glBindBuffer(GL_ARRAY_BUFFER, place.kept ? keptVbo_ : vbo_);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, place.kept ? keptIbo_ : ibo_);
        }
        Apply(batch);
        // Must follow the buffer binding above, since the attribute pointers take the array buffer
        // that is bound now.
        PointAttributesAt(place.vertexAt);
        // The last argument is a byte offset into the bound index buffer: indexAt 6 starts at byte
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(place.indexAt * sizeof(std::uint32_t)));
        stats_.drawCalls += 1;
    }
    // Leaves the vertex array as the constructor set it, and turns off the clip, stencil and
    // colour-mask state the last batch may have left.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    PointAttributesAt(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

// GL state carries over from batch to batch, so each aspect is set or switched off explicitly
// here, whatever the previous batch used. The program must be in use before its uniforms are
// written.
void GpuDevice::Apply(const DrawBatch& batch) {
    const Program& program = SoftClipped(batch) ? softClip_ : plain_;
    if (bound_ != &program) {
        glUseProgram(program.shader.id());
        bound_ = &program;
    }
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, batch.viewProjection.m.data());
    glBindTexture(GL_TEXTURE_2D, batch.texture != nullptr ? batch.texture->id() : white_.id());
    if (batch.clip) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21, a
        // width of 11. An inverted rect is held at zero, as glScissor rejects negative sizes.
        const float x0 = std::floor(batch.clipRect.x);
        const float y0 = std::floor(batch.clipRect.y);
        const GLint w = std::max(0, Px(std::ceil(batch.clipRect.xMax()) - x0));
        const GLint h = std::max(0, Px(std::ceil(batch.clipRect.yMax()) - y0));
        glScissor(Px(x0), Px(y0), w, h);
        if (&program == &softClip_) {
            const math::Rect& r = batch.clipRect;
            // The shader gets the unrounded edges, so the fade follows the exact rect while the
            // scissor cuts at whole pixels.
            glUniform4f(program.clipRect, r.xMin(), r.yMin(), r.xMax(), r.yMax());
            glUniform2f(program.clipSoftness, std::max(0.0f, batch.clipSoftnessX),
                        std::max(0.0f, batch.clipSoftnessY));
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const GLboolean write = batch.colorWrite ? GL_TRUE : GL_FALSE;
    // With writing off, a mask's shape still changes the stencil but leaves no colour.
    glColorMask(write, write, write, write);
    const StencilState& s = batch.stencil;
    switch (s.op) {
        case StencilState::Op::Off:
            glDisable(GL_STENCIL_TEST);
            break;
        case StencilState::Op::Replace:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            glStencilFunc(GL_ALWAYS, s.ref, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            break;
        case StencilState::Op::Increment:
        case StencilState::Op::Decrement:
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            // A mask with Increment and ref 1 raises pixels from 1 to 2 only inside its parent;
            // Decrement with ref 2 brings them back to 1.
            glStencilFunc(GL_EQUAL, s.ref, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, s.op == StencilState::Op::Increment ? GL_INCR : GL_DECR);
            break;
        case StencilState::Op::Test:
            glEnable(GL_STENCIL_TEST);
            // Masked content only reads the stencil, so later siblings meet the same depth.
            glStencilMask(0x00);
            glStencilFunc(GL_EQUAL, s.ref, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case StencilState::Op::Custom: {
            glEnable(GL_STENCIL_TEST);
            // The masks allow testing one bit while writing another: ref 3, readMask 1, writeMask
            // 2 and Replace set bit 2 only where bit 1 is already set.
            glStencilMask(s.writeMask);
            glStencilFunc(s.compare == StencilState::Compare::Equal ? GL_EQUAL : GL_ALWAYS, s.ref,
                          s.readMask);
            GLenum pass = GL_KEEP;
            switch (s.pass) {
                case StencilState::Pass::Keep:
                    pass = GL_KEEP;
                    break;
                case StencilState::Pass::Replace:
                    pass = GL_REPLACE;
                    break;
                case StencilState::Pass::Zero:
                    pass = GL_ZERO;
                    break;
                case StencilState::Pass::Increment:
                    pass = GL_INCR;
                    break;
                case StencilState::Pass::Decrement:
                    pass = GL_DECR;
                    break;
            }
            glStencilOp(GL_KEEP, GL_KEEP, pass);
            break;
        }
    }
}

}  // namespace platform::gpu

/*
 * Builds shader programs from pairs of .vert and .frag files on a headless GPU context and checks
 * both outcomes. Sources are written to a temporary folder, loaded by base name, and either yield
 * a program with a nonzero id or throw a GpuError whose text is searched for the expected parts. A
 * last test loads the batch shader from the default folder. Where no context can be had, the tests
 * are skipped.
 */
#include "platform/gpu/ShaderProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gpu/GpuError.h"
#include "support/HeadlessGpu.h"
#include "support/TempDir.h"

namespace {

using platform::gpu::GpuError;
using platform::gpu::ShaderProgram;

constexpr const char* kVertex =
    "#version 300 es\nin vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
constexpr const char* kFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

TEST(ShaderProgramTest, FailuresNameTheFileAndCarryTheCompilersLog) {
    // Declared before the programs so that it is destroyed after them; compiling and deleting
    // shaders both need the context.
    wltest::HeadlessGpu gpu(4, 4);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    wltest::TempDir dir;
    struct Case {
        const char* name;
        const char* vertex;  // null: no file
        const char* fragment;
        // Parts that must all occur in the error text; empty means that the build has to succeed.
        std::vector<std::string> inMessage;
    };
    const Case cases[] = {
        {"good", kVertex, kFragment, {}},
        {"badvert",
         "#version 300 es\nvoid main() { gl_Position = nope; }\n",
         kFragment,
         {"badvert.vert does not compile", "nope"}},
        {"badfrag",
         kVertex,
         "#version 300 es\nprecision mediump float;\nvoid main() { x; }\n",
         {"badfrag.frag does not compile", "x"}},
        // Compiles alone, but the stages disagree on what passes between them.
        {"nolink",
         "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
         "#version 300 es\nprecision mediump float;\nin vec4 vMissing;\nout vec4 c;\n"
         "void main() { c = vMissing; }\n",
         {"nolink does not link"}},
        {"nofile", nullptr, kFragment, {"nofile.vert cannot be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = dir.path() / c.name;
        if (c.vertex != nullptr) {
            // The unnamed stream closes at the end of the statement, so the source is on disk
            // before FromFiles reads it.
            std::ofstream(base.string() + ".vert") << c.vertex;
        }
        std::ofstream(base.string() + ".frag") << c.fragment;
        try {
            const ShaderProgram program = ShaderProgram::FromFiles(dir.path().string(), c.name);
            EXPECT_TRUE(c.inMessage.empty()) << "built";
            EXPECT_NE(program.id(), 0u);
        } catch (const GpuError& e) {
            const std::string what = e.what();
            EXPECT_FALSE(c.inMessage.empty()) << what;
            for (const auto& part : c.inMessage) {
                EXPECT_NE(what.find(part), std::string::npos) << what;
            }
        }
    }
}

TEST(ShaderProgramTest, TheShippedBatchShaderBuilds) {
    wltest::HeadlessGpu gpu(4, 4);
    if (!gpu.context) {
        GTEST_SKIP() << gpu.error;
    }
    const ShaderProgram program = ShaderProgram::FromFiles(ShaderProgram::DefaultFolder(), "batch");
    // OpenGL gives -1 for a name that is not an active uniform, so 0 is already a valid location.
    EXPECT_GE(program.UniformLocation("uViewProjection"), 0);
}

}  // namespace

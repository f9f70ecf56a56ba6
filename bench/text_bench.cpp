// Laying out 10,000 Chinese characters wrapped in a 500 px wide rect (parsing, shaping,
// line breaking, placing, and every quad with its texture coordinates from a warm glyph
// atlas, as the mesh takes them one at a time) against
// HarfBuzz shaping the same string alone, in the same run. Goal: ours <= 1.5 x baseline.
// Each layout starts from a new generator, so it shapes as well: the ratio is the
// whole layout's cost in units of the shaping inside it. The baseline is HarfBuzz with
// its own font functions; the layout shapes through the face's kept glyph lookups.
#include <benchmark/benchmark.h>

#include <hb.h>

#include <cstdio>
#include <string>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextGenerator.h"

namespace {

using namespace platform::text;

// Every quad made whole, as a mesh build takes them.
int TakeQuads(const TextGenerator& g) {
    int count = 0;
    g.ForEachQuad([&count](const CharacterQuad& q) {
        benchmark::DoNotOptimize(q);
        ++count;
    });
    return count;
}

// Characters from the common block of Han ideographs, a comma now and then.
const std::string& Chinese() {
    static const std::string text = [] {
        std::string s;
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 10000; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            const char32_t c = i % 23 == 22 ? U'，' : static_cast<char32_t>(0x4E00 + x % 3000);
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    }();
    return text;
}

TextSettings Settings() {
    TextSettings s;
    s.font = FontLibrary::Shared().defaultFace();
    s.fontSize = 20;
    s.rect = platform::math::Rect(-250, -100000, 500, 200000);
    return s;
}

void Layout(benchmark::State& state) {
    const TextSettings s = Settings();
    if (s.font == nullptr) {
        state.SkipWithError("no default font");
        return;
    }
    GlyphAtlas& atlas = FontLibrary::Shared().atlas();
    {
        TextGenerator warm;
        warm.Populate(Chinese(), s, &atlas);  // the glyphs drawn once, as in a running game
    }
    for (auto _ : state) {
        TextGenerator g;  // nothing kept from the last layout
        g.Populate(Chinese(), s, &atlas);
        benchmark::DoNotOptimize(TakeQuads(g));
    }
}

// A layout again after a resize: the shaped text is kept, so only breaking, placing
// and texture coordinates are timed, against the same shaping.
void Relayout(benchmark::State& state) {
    TextSettings s = Settings();
    if (s.font == nullptr) {
        state.SkipWithError("no default font");
        return;
    }
    GlyphAtlas& atlas = FontLibrary::Shared().atlas();
    TextGenerator g;
    g.Populate(Chinese(), s, &atlas);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        s.rect.width = narrow ? 480 : 500;
        g.Populate(Chinese(), s, &atlas);
        benchmark::DoNotOptimize(TakeQuads(g));
    }
}

void Shaping(benchmark::State& state) {
    const FontFace* face = FontLibrary::Shared().defaultFace();
    if (face == nullptr) {
        state.SkipWithError("no default font");
        return;
    }
    for (auto _ : state) {
        hb_buffer_t* b = hb_buffer_create();
        hb_buffer_add_utf8(b, Chinese().data(), static_cast<int>(Chinese().size()), 0, -1);
        hb_buffer_guess_segment_properties(b);
        hb_shape(face->plainShapingFont(), b, nullptr, 0);
        unsigned count = 0;
        benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(b, &count));
        hb_buffer_destroy(b);
    }
}

BENCHMARK(Layout)->Name("ours/layout_10k_chinese")->Unit(benchmark::kMicrosecond);
BENCHMARK(Shaping)->Name("baseline/layout_10k_chinese")->Unit(benchmark::kMicrosecond);
BENCHMARK(Relayout)->Name("ours/relayout_10k_chinese")->Unit(benchmark::kMicrosecond);
BENCHMARK(Shaping)->Name("baseline/relayout_10k_chinese")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

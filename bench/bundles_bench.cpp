// Loading 1,000 sprites from one atlas bundle that wl-publish built, through the bundle
// manager, against reading the entries that bundle needs (bundle.json and the atlas
// image) straight from the ZIP with minizip. Ours also decodes the PNG once and makes the
// sprite objects; the ratio is what the bundle layer costs over the raw archive reads.
#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <png.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/manager/AssetBundleManager.h"
#include "platform/assets/Sprite.h"
#include "platform/loop/Player.h"

namespace {

namespace fs = std::filesystem;

// Builds a source tree with one atlas in a temporary directory, runs the wl-publish program on it,
// and times two ways of reading the bundle that comes out. Shared() does that work once, before
// the first timed loop, and hands both benchmarks the same tree. One asks a bundle manager for
// each sprite by the names the fixture recorded; the other opens the bundle file as a ZIP and
// reads two whole entries. The tree is removed when the static fixture is destroyed.
constexpr int kSprites = 1000;
constexpr int kSide = 32;
constexpr int kColumns = 40;

struct Fixture {
    fs::path dir;
    fs::path bundleFile;
    std::vector<std::string> names;

    Fixture() {
        // The process id keeps concurrent runs apart, and the removal below clears what an earlier
        // process with the same id may have left.
        dir = fs::temp_directory_path() / ("wl-bundles-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const fs::path atlas = dir / "src" / "atlas" / "icons" / "big";
        fs::create_directories(atlas);
        // Rounds up so that a part-filled last row still gets pixels: 1,000 sprites in 40 columns
        // need (1000 + 39) / 40 = 25 rows, an image of 1280 by 800.
        const int rows = (kSprites + kColumns - 1) / kColumns;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kColumns * kSide;
        image.height = static_cast<png_uint_32>(rows * kSide);
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i * 31 % 251);
        }
        if (png_image_write_to_file(&image, (atlas / "big.png").c_str(), 0, pixels.data(), 0,
                                    nullptr) == 0) {
            throw std::runtime_error("cannot write the atlas image");
        }
        nlohmann::json sprites = nlohmann::json::object();
        for (int i = 0; i < kSprites; ++i) {
            names.push_back("s" + std::to_string(i));
            // Each entry is x, y, width and height in pixels, filled row by row: sprite 41 sits in
            // column 1 of row 1, so it gets 32, 32, 32, 32.
            sprites[names.back()] = {(i % kColumns) * kSide, (i / kColumns) * kSide, kSide, kSide};
        }
        // The temporary stream closes at the end of this statement, so the file is written out
        // before the publisher reads it.
        std::ofstream(atlas / "big.atlas") << nlohmann::json{{"sprites", sprites}}.dump();
        // Found from this executable's own place, not the working directory: build/bench/x gives
        // build/tools/wl-publish.
        const fs::path publisher =
            fs::canonical("/proc/self/exe").parent_path().parent_path() / "tools" / "wl-publish";
        const std::string command = "'" + publisher.string() + "' '" + (dir / "src").string() +
                                    "' '" + (dir / "wanderlore").string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("wl-publish failed");
        }
        // The file name is the MD5 of the bundle path, the same string that the timed loop passes
        // to LoadAB.
        bundleFile =
            dir / "wanderlore" / (core::gameutil::Util::md5("atlas/icons/big") + ".bundle");
    }
    ~Fixture() { fs::remove_all(dir); }
};

const Fixture& Shared() {
    static const Fixture fixture;
    return fixture;
}

void Ours_Load1000Sprites(benchmark::State& state) {
    const Fixture& f = Shared();
    platform::loop::Player player;
    player.application().persistentDataPath = f.dir.string();
    AppConst::ResetPaths();
    AppConst::LogMode = false;
    core::gameutil::DebuggerUtil::useLog = false;
    for (auto _ : state) {
        // A new manager for each iteration keeps one pass from reusing what the last manager held;
        // building and destroying it are part of the time.
        core::manager::AssetBundleManager bundles(nullptr, nullptr);
        for (const auto& name : f.names) {
            auto* sprite = bundles.LoadAB<platform::assets::Sprite>("atlas/icons/big", name);
            if (sprite == nullptr) {
                state.SkipWithError("sprite missing");
                return;
            }
            benchmark::DoNotOptimize(sprite);
        }
    }
    AppConst::ResetPaths();
    state.SetItemsProcessed(state.iterations() * kSprites);
}

std::vector<char> ReadEntry(unzFile zip, const char* name) {
    unz_file_info64 info{};
    // The order matters: locating makes the entry current, and the next two calls act on the
    // current entry.
    if (unzLocateFile(zip, name, 1) != UNZ_OK ||
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
        throw std::runtime_error(std::string("no entry ") + name);
    }
    std::vector<char> out(info.uncompressed_size);
    unzReadCurrentFile(zip, out.data(), static_cast<unsigned>(out.size()));
    unzCloseCurrentFile(zip);
    return out;
}

void Baseline_Load1000Sprites(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) {
        unzFile zip = unzOpen64(f.bundleFile.c_str());
        benchmark::DoNotOptimize(ReadEntry(zip, "bundle.json"));
        benchmark::DoNotOptimize(ReadEntry(zip, "big.png"));
        unzClose(zip);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}

}  // namespace

BENCHMARK(Ours_Load1000Sprites)
    ->Name("ours/load_1000_sprites_one_atlas")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_Load1000Sprites)
    ->Name("baseline/load_1000_sprites_one_atlas")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

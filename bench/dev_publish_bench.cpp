// The developer's loop publishes only what changed: one text edited in a game of 60
// bundles, then PublishChanged, against publishing the whole game folder again as a
// release run of wl-publish does. The ratio is what the digest record saves per edit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "IncrementalPublish.h"
#include "Publisher.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBundles = 60;
constexpr int kFilesPerBundle = 8;

struct Fixture {
    fs::path dir;
    Fixture() {
        dir = fs::temp_directory_path() / ("wl-dev-publish-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        for (int b = 0; b < kBundles; ++b) {
            const fs::path folder = dir / "src" / "texts" / ("group" + std::to_string(b));
            fs::create_directories(folder);
            for (int f = 0; f < kFilesPerBundle; ++f) {
                std::ofstream(folder / ("text" + std::to_string(f) + ".txt"))
                    << std::string(4096, static_cast<char>('a' + (b + f) % 26));
            }
        }
        wldev::PublishChanged(dir / "src", dir / "tree", {}, "wanderlore");
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Alternates one file's text, so every run has exactly one change to publish.
    void Edit(int round) const {
        std::ofstream(dir / "src/texts/group7/text3.txt", std::ios::trunc)
            << std::string(4096, round % 2 == 0 ? 'x' : 'y');
    }
};

const Fixture& Shared() {
    static const Fixture f;
    return f;
}

void Ours_RepublishOneEdit(benchmark::State& state) {
    const Fixture& f = Shared();
    int round = 0;
    for (auto _ : state) {
        f.Edit(round++);
        benchmark::DoNotOptimize(
            wldev::PublishChanged(f.dir / "src", f.dir / "tree", {}, "wanderlore"));
    }
}

void Baseline_RepublishOneEdit(benchmark::State& state) {
    const Fixture& f = Shared();
    int round = 0;
    for (auto _ : state) {
        f.Edit(round++);
        wlpublish::Options options;
        options.source = f.dir / "src";
        options.output = f.dir / "full";
        benchmark::DoNotOptimize(wlpublish::Publish(options));
    }
}

}  // namespace

BENCHMARK(Ours_RepublishOneEdit)
    ->Name("ours/republish_one_edit_60_bundles")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_RepublishOneEdit)
    ->Name("baseline/republish_one_edit_60_bundles")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

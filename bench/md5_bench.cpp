// Util::md5file against the md5sum command over the same 256 MiB file, in the same run.
// Both read the file from the page cache (it is written just before and read once
// before timing), so the figures compare digest and read loops, not the disk.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/gameutil/Util.h"

namespace {

constexpr std::size_t kFileSize = 256u << 20;

// One file for the whole run, removed when the program ends.
class BenchFile {
  public:
    BenchFile()
        : path_(std::filesystem::temp_directory_path() /
                ("wl-md5-bench-" + std::to_string(::getpid()) + ".bin")) {
        std::ofstream out(path_, std::ios::binary);
        std::vector<char> block(1 << 20);
        std::uint32_t x = 2463534242u;
        for (std::size_t written = 0; written < kFileSize; written += block.size()) {
            for (char& c : block) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    ~BenchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

const BenchFile& File() {
    static const BenchFile file;
    return file;
}

std::string Md5sum(const std::string& path) {
    const std::string command = "md5sum '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return {};
    }
    char digest[33] = {};
    if (std::fread(digest, 1, 32, pipe.get()) != 32) {
        return {};
    }
    return std::string(digest, 32);
}

// Both sides must agree before either is timed.
bool SameDigest() {
    static const bool same = core::gameutil::Util::md5file(File().path()) == Md5sum(File().path());
    return same;
}

void Ours_Md5File(benchmark::State& state) {
    if (!SameDigest()) {
        state.SkipWithError("md5file and md5sum disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::gameutil::Util::md5file(File().path()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void Baseline_Md5File(benchmark::State& state) {
    if (!SameDigest()) {
        state.SkipWithError("md5file and md5sum disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Md5sum(File().path()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

}  // namespace

// md5sum runs in a child process: only wall-clock time is comparable.
BENCHMARK(Ours_Md5File)->Name("ours/md5file_256MiB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline_Md5File)
    ->Name("baseline/md5file_256MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();

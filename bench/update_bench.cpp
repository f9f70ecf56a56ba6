// The update's two costly steps against the standard tools doing the same work:
// - the comparison of 2,000 installed files, 10% of them changed, against md5sum over
//   the same files;
// - downloads from a loopback server (1,000 files of 10 KiB, 20 of 4 MiB) by the
//   download worker against one curl process fetching the same URLs (curl --config);
// - the first run's unpacking of 2,000 packaged files of 10 KiB into the installed tree,
//   every file reported and the tree flushed to the disk, against cp -r of the same tree,
//   which flushes nothing, and against cp -r followed by sync of every file and folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "AppConst.h"
#include "CheckUpdate.h"
#include "core/game/res/DownResThread.h"
#include "core/game/res/UnpackThread.h"
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"

namespace {

namespace fs = std::filesystem;

// The folder is created on the first call and the same path is returned after that. The process id
// in its name keeps two runs at the same time apart, and main removes the whole tree at the end.
fs::path Scratch() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("wl-update-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The same size and seed give the same bytes on every run. The sequence wraps at 32 bits, and each
// byte comes from the top eight bits because the lowest eight repeat after at most 256 steps.
std::string Bytes(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = static_cast<char>(seed >> 24);
    }
    return s;
}

// The stream is a temporary, so it is closed by the end of the statement and the file can be read
// as soon as this returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// std::system returns a wait status, not an exit code, so it is decoded here. Anything but a
// normal exit gives -1, and callers only test for 0.
int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- comparison ----

constexpr int kInstalled = 2000;

// Both maps hold the same names as keys, relative to root.
struct CompareSet {
    fs::path root;
    std::map<std::string, VerEntity> server, installed;
    fs::path list;  // the file names, for md5sum
};

// Built once, on the first call, which both comparison benchmarks make before their timed loops.
// The list stream is local to the lambda, so it is flushed and closed before md5sum reads the
// file.
const CompareSet& Compare() {
    static const CompareSet set = [] {
        CompareSet s;
        s.root = Scratch() / "compare";
        std::ofstream list(Scratch() / "compare.list");
        for (int i = 0; i < kInstalled; ++i) {
            // Files are spread over 20 folders: i = 23 gives b3/f23.bundle.
            const std::string name =
                "b" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".bundle";
            // Sizes cycle through seven steps from 4 KiB to 10 KiB: i = 6 gives 4096 + 6 * 1024 =
            // 10240 bytes.
            const std::string bytes = Bytes(4096 + static_cast<std::size_t>(i % 7) * 1024, i);
            Write(s.root / name, bytes);
            list << (s.root / name).string() << '\n';
            const std::string md5 = core::gameutil::Util::md5(bytes);
            // Both maps get the same size for an entry, so a changed one differs in its md5 alone.
            s.installed[name] = {name, md5, static_cast<std::uint32_t>(bytes.size())};
            // Every tenth entry changed on the server; its file on disk is the old one.
            s.server[name] = {name, i % 10 == 0 ? core::gameutil::Util::md5(bytes + "x") : md5,
                              static_cast<std::uint32_t>(bytes.size())};
        }
        s.list = Scratch() / "compare.list";
        return s;
    }();
    return set;
}

void Ours_Compare(benchmark::State& state) {
    const CompareSet& s = Compare();
    const std::string root = s.root.string() + "/";
    for (auto _ : state) {
        const auto fetch = CheckUpdate::FilesToFetch(root, s.server, s.installed);
        // Indexes 0, 10, ... 1990 were given another md5, which makes 200 of 2000. Any other count
        // marks the run as failed.
        if (fetch.size() != kInstalled / 10) {
            state.SkipWithError("wrong comparison");
        }
        benchmark::DoNotOptimize(fetch);
    }
}

void Baseline_Compare(benchmark::State& state) {
    const CompareSet& s = Compare();
    // xargs may split the list over several md5sum processes and exits non-zero if one of them
    // fails, so an unreadable file is noticed.
    const std::string command = "xargs md5sum < '" + s.list.string() + "' > /dev/null";
    for (auto _ : state) {
        if (Run(command) != 0) {
            state.SkipWithError("md5sum failed");
        }
    }
}

// ---- downloads ----

// The tests' resource server on 127.0.0.1, serving a folder for the whole run.
class Server {
  public:
    // Starts the script in a child process whose standard output is a pipe, then blocks until its
    // first line arrives. That line is the port as decimal text, so once the constructor returns,
    // base() can be used.
    explicit Server(const fs::path& folder) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string script = WL_SOURCE_DIR "/tests/support/update_server.py";
            execlp("python3", "python3", script.c_str(), folder.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only when execlp fails. _exit leaves the child without running the exit
            // handlers or flushing the stdio buffers it inherited from the parent.
            _exit(127);
        }
        // The parent must drop its own write end, or the read below would never see the end of the
        // pipe if the child quit without printing a line. In that case the line stays empty and
        // stoi throws.
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(out[0]);
        port_ = std::stoi(line);
    }
    // waitpid collects the killed child so that it does not stay behind as a zombie.
    ~Server() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct DownloadSet {
    std::vector<VerEntity> entries;
    std::unique_ptr<Server> server;
    fs::path curlConfig;
};

// Sets are kept by file count alone, so each count must go with one size: 1000 with 10 KiB, 20
// with 4 MiB. References handed out stay valid when another set is added, since std::map does not
// move its elements.
const DownloadSet& Downloads(int files, std::size_t size) {
    static std::map<int, DownloadSet> sets;
    auto& s = sets[files];
    // The server pointer doubles as the mark of a set already built.
    if (s.server) {
        return s;
    }
    const fs::path folder = Scratch() / ("served" + std::to_string(files));
    s.curlConfig = Scratch() / ("curl" + std::to_string(files) + ".config");
    for (int i = 0; i < files; ++i) {
        const std::string name = "d/f" + std::to_string(i) + ".bundle";
        const std::string bytes = Bytes(size, i + 7);
        Write(folder / name, bytes);
        s.entries.push_back(
            {name, core::gameutil::Util::md5(bytes), static_cast<std::uint32_t>(bytes.size())});
    }
    // The server has to run before the curl config is written, because every URL in it contains
    // the port.
    s.server = std::make_unique<Server>(folder);
    std::ofstream config(s.curlConfig);
    const fs::path into = Scratch() / ("curl" + std::to_string(files));
    // curl does not create missing output folders by itself, so the d folder of the entry names is
    // made here.
    fs::create_directories(into / "d");
    for (const auto& e : s.entries) {
        config << "url = \"" << s.server->base() << e.abName << "\"\n"
               << "output = \"" << (into / e.abName).string() << "\"\n";
    }
    return s;
}

void Ours_Download(benchmark::State& state, int files, std::size_t size) {
    const DownloadSet& s = Downloads(files, size);
    platform::loop::Player player;
    player.application().persistentDataPath = (Scratch() / "ours").string();
    AppConst::ResetPaths();
    const std::string base = s.server->base();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts without the files of the one before, and deleting them is not
        // timed.
        fs::remove_all(AppConst::appABDir());
        state.ResumeTiming();
        core::game::res::DownResThread worker(s.entries, "",
                                              [base](const std::string&) { return base; }, {});
        worker.StartDown();
        if (!worker.Ready()) {
            state.SkipWithError("download failed");
        }
    }
    // For the small set one iteration counts 1000 * 10240 = 10,240,000 bytes.
    state.SetBytesProcessed(state.iterations() * files * static_cast<std::int64_t>(size));
    AppConst::ResetPaths();
}

void Baseline_Download(benchmark::State& state, int files, std::size_t size) {
    const DownloadSet& s = Downloads(files, size);
    // With -f curl treats an HTTP error as a failed transfer and does not save the error page as
    // the file.
    const std::string command = "curl -s -f --config '" + s.curlConfig.string() + "'";
    for (auto _ : state) {
        if (Run(command) != 0) {
            state.SkipWithError("curl failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * files * static_cast<std::int64_t>(size));
}

// ---- first-run unpacking ----

constexpr int kPackaged = 2000;

struct UnpackSet {
    fs::path packaged;
    std::vector<VerEntity> entries;
};

// Built once and shared by the unpacking and both cp variants, so they all read the same source
// tree.
const UnpackSet& Unpack() {
    static const UnpackSet set = [] {
        UnpackSet s;
        s.packaged = Scratch() / "packaged";
        for (int i = 0; i < kPackaged; ++i) {
            const std::string name =
                "b" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".bundle";
            const std::string bytes = Bytes(10 * 1024, i + 11);
            Write(s.packaged / name, bytes);
            s.entries.push_back({name, "", static_cast<std::uint32_t>(bytes.size())});
        }
        // The package is on the disk before anything is timed, as an installed one is:
        // otherwise the first flush of an unpacking would write it too.
        ::sync();
        return s;
    }();
    return set;
}

void Ours_Unpack(benchmark::State& state) {
    const UnpackSet& s = Unpack();
    const fs::path into = Scratch() / "unpacked";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(into);
        state.ResumeTiming();
        // The panel's frames take the reports until the worker is done.
        core::game::res::UnpackThread unpack(s.packaged.string() + "/", into.string() + "/",
                                             s.entries);
        std::size_t reported = 0;
        for (;;) {
            // Finished() is read before the steps are taken. The other way round, steps reported
            // between the two calls would be lost when the loop ends; this way the last
            // TakeSteps() still collects them.
            const bool finished = unpack.Finished();
            reported += unpack.TakeSteps().size();
            if (finished) {
                break;
            }
            // Sleeping keeps the polling from taking a core from the worker, at the price of about
            // a millisecond of delay in noticing the end.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (reported != s.entries.size() || !unpack.stopReason().empty() ||
            !unpack.flushError().empty()) {
            state.SkipWithError("unpacking failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackaged * 10 * 1024);
}

// The flag picks the baseline: false times the copy alone, true adds the flush to the same
// command.
void Baseline_Unpack(benchmark::State& state, bool flushed) {
    const UnpackSet& s = Unpack();
    const fs::path into = Scratch() / "copied";
    // The target must not exist: cp -r into an existing folder would put the tree below it, as
    // copied/packaged. That is why every iteration removes it first.
    std::string command = "cp -r '" + s.packaged.string() + "' '" + into.string() + "'";
    if (flushed) {
        // The plus sign hands many paths to each sync instead of starting one per file, and the
        // flush is skipped if cp fails.
        command += " && find '" + into.string() + "' -exec sync {} +";
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(into);
        state.ResumeTiming();
        if (Run(command) != 0) {
            state.SkipWithError("cp failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * kPackaged * 10 * 1024);
}

}  // namespace

// Wall time is used for all of these because much of the work happens in child processes or on
// other threads, which the bench thread's CPU time leaves out.
BENCHMARK(Ours_Compare)
    ->Name("ours/compare_2000_files_10pct_changed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Baseline_Compare)
    ->Name("baseline/compare_2000_files_10pct_changed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The file count and size must match those of the baseline below, since both look up the same set.
BENCHMARK_CAPTURE(Ours_Download, small, 1000, 10 * 1024)
    ->Name("ours/download_1000_files_10KiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Baseline_Download, small, 1000, 10 * 1024)
    ->Name("baseline/download_1000_files_10KiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Ours_Download, large, 20, 4 * 1024 * 1024)
    ->Name("ours/download_20_files_4MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Baseline_Download, large, 20, 4 * 1024 * 1024)
    ->Name("baseline/download_20_files_4MiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(Ours_Unpack)
    ->Name("ours/unpack_2000_files_10KiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Baseline_Unpack, copied, false)
    ->Name("baseline/unpack_2000_files_10KiB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same function again under a second name, so that each of the two cp baselines has a
// counterpart of its own.
BENCHMARK(Ours_Unpack)
    ->Name("ours/unpack_2000_files_10KiB_flushed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Baseline_Unpack, flushed, true)
    ->Name("baseline/unpack_2000_files_10KiB_flushed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Written out instead of BENCHMARK_MAIN so that the scratch tree can be removed after the last
// benchmark. The error code overload keeps a failed removal from throwing. Download servers live
// in a static map and are killed only after main returns.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
    return 0;
}

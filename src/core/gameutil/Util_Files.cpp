/*
 * Reads, writes, measures and copies files, and gives the data folders. GetFileText and
 * LoadDataFromTxt share ReadWhole but differ on failure: the first lets the exception out, the
 * second logs it and returns empty text, so its caller cannot tell a failed read from an empty
 * file. WriteTxt likewise turns exceptions into a logged false.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "AppConst.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"

namespace core::gameutil {
namespace fs = std::filesystem;

namespace {

// Takes the cause from errno, so call it straight after the failed operation, before another call
// can overwrite it.
[[noreturn]] void Fail(const char* what, const std::string& path) {
    throw fs::filesystem_error(what, fs::path(path),
                               std::error_code(errno, std::generic_category()));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot open file", path);
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Fail("cannot read file", path);
    }
    return text;
}

std::string TwoDecimals(double value, char unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%c", value, unit);
    return text;
}

std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

std::string Util::GetFileText(const std::string& path) {
    return ReadWhole(path);
}

// The error_code overload keeps this from throwing: a missing file, a folder and a path that
// cannot be examined all give false.
bool Util::FileExist(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string Util::LoadDataFromTxt(std::string fn) {
    try {
        return ReadWhole(ForwardSlashes(std::move(fn)));
    } catch (const std::exception& e) {
        DebuggerUtil::LogError("LoadDataFromTxt.e = {0}", {e.what()});
        return {};
    }
}

bool Util::WriteTxt(std::string fn, std::string_view msg) {
    const std::string path = ForwardSlashes(std::move(fn));
    try {
        // Opening with trunc empties an existing file at once, so its old content is lost even if
        // the write then fails.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail("cannot create file", path);
        }
        out.write(msg.data(), static_cast<std::streamsize>(msg.size()));
        // Buffered bytes may reach the disk only on close. Closing before the check reveals a late
        // failure, which the destructor would swallow.
        out.close();
        if (!out) {
            Fail("cannot write file", path);
        }
        return true;
    } catch (const std::exception& e) {
        DebuggerUtil::LogError("WriteTxt.e = {0}", {e.what()});
        return false;
    }
}

std::uint32_t Util::GetFileByteSize(const std::string& file) {
    return static_cast<std::uint32_t>(fs::file_size(file));
}

// Steps of 1024, with two decimals from K upwards: 1023 gives "1023B", 1536 gives "1.50K" and
// 1048576 gives "1.00M". T is the last unit, so larger sizes just get a longer number.
std::string Util::GetFileSize(std::int64_t size) {
    constexpr double kK = 1024.0;
    const double s = static_cast<double>(size);
    if (s < kK) {
        return std::to_string(size) + "B";
    }
    if (s < kK * kK) {
        return TwoDecimals(s / kK, 'K');
    }
    if (s < kK * kK * kK) {
        return TwoDecimals(s / (kK * kK), 'M');
    }
    if (s < kK * kK * kK * kK) {
        return TwoDecimals(s / (kK * kK * kK), 'G');
    }
    return TwoDecimals(s / (kK * kK * kK * kK), 'T');
}

void Util::CopyDir(const std::string& srcDir, const std::string& destDir, std::string_view filter) {
    // A source that is missing or not a folder is skipped quietly, before the destination is
    // created.
    if (!fs::is_directory(srcDir)) {
        return;
    }
    fs::create_directories(destDir);
    // Subfolders are gathered here and copied after the loop, so the directory is closed again
    // before the recursion opens the next one.
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(srcDir)) {
        // The extension includes its dot, so the filter must too: ".meta" matches "a.png.meta",
        // while "meta" would not.
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        } else if (entry.path().extension().string() != filter) {
            fs::copy_file(entry.path(), fs::path(destDir) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    for (const auto& folder : folders) {
        CopyDir(folder.string(), (fs::path(destDir) / folder.filename()).string(), filter);
    }
}

std::string Util::DataPath() {
    return AppConst::appABDir();
}

std::string Util::PlayerDataPath() {
    const std::string& path = AppConst::appPlayerDataPath();
    // Unlike DataPath, this creates the folder, so a caller can write into it right away; an
    // existing folder is no error.
    fs::create_directories(path);
    return path;
}

}  // namespace core::gameutil

/*
 * Publishes a game folder into an installed tree and touches only the files whose bytes differ.
 * PublishChanged compares digests of the sources with the record of the last run, lets the
 * publisher build into a staging folder, and moves the differing results into place. The record is
 * written after that, so a run that fails earlier leaves the old one and the next run finds the
 * same changes again.
 */
#include "IncrementalPublish.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "Publisher.h"

namespace wldev {
namespace {

namespace fs = std::filesystem;
using Digests = std::map<std::string, std::string>;

// Both names lie inside the tree. Staging there keeps the later renames within one folder tree, as
// a rename cannot cross file systems.
constexpr const char* kRecord = ".dev-publish.json";
constexpr const char* kStaging = ".dev-staging";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

// As the publisher takes a source: the skipped names directly in it and dot files left out.
bool Skipped(const fs::path& rel, const std::vector<std::string>& skip) {
    // With "lua" skipped, lua/a.txt is left out but ui/lua/a.txt is kept, since only the first
    // part is compared with the list.
    const std::string first = rel.begin()->string();
    return first.starts_with(".") || rel.filename().string().starts_with(".") ||
           std::find(skip.begin(), skip.end(), first) != skip.end();
}

Digests Scan(const fs::path& source, const std::vector<std::string>& skip) {
    Digests out;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const fs::path rel = fs::relative(entry.path(), source);
        if (!entry.is_regular_file() || Skipped(rel, skip)) {
            continue;
        }
        // Content decides, not the time stamp. A file that cannot be opened throws and ends the
        // publish.
        out[rel.generic_string()] = wlpublish::Md5Hex(ReadBytes(entry.path()));
    }
    return out;
}

// What the last publish read and produced. present tells a valid record from a missing or damaged
// one, even if its lists are empty.
struct Record {
    Digests sources;
    std::vector<std::string> outputs;
    bool present = false;
};

Record ReadRecord(const fs::path& tree) {
    Record r;
    std::ifstream in(tree / kRecord);
    if (!in) {
        return r;
    }
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return r;  // a damaged record: publish everything again
    }
    try {
        r.sources = json.at("sources").get<Digests>();
        r.outputs = json.at("outputs").get<std::vector<std::string>>();
        r.present = true;
    } catch (const nlohmann::json::exception&) {
        // Drops sources that were read before outputs failed, so a half-read record is never used.
        r = Record{};
    }
    return r;
}

void WriteRecord(const fs::path& tree, const Digests& sources,
                 const std::vector<std::string>& outputs) {
    // Written aside and renamed, so a failed write leaves the previous record in place. The inner
    // block closes the stream before the rename.
    const fs::path temp = tree / (std::string(kRecord) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"sources", sources}, {"outputs", outputs}}.dump(1);
        if (!out) {
            throw std::runtime_error("cannot write " + temp.string());
        }
    }
    fs::rename(temp, tree / kRecord);
}

// From {a:1, b:2} to {b:3, c:4} this gives c added, b changed and a removed. An empty before lists
// every file as added.
SourceChanges Compare(const Digests& before, const Digests& now) {
    SourceChanges c;
    for (const auto& [path, digest] : now) {
        const auto it = before.find(path);
        if (it == before.end()) {
            c.added.push_back(path);
        } else if (it->second != digest) {
            c.changed.push_back(path);
        }
    }
    for (const auto& [path, digest] : before) {
        if (now.count(path) == 0) {
            c.removed.push_back(path);
        }
    }
    return c;
}

// The folders of the changed files: the only bundles whose bytes can differ.
std::set<std::string> ChangedFolders(const SourceChanges& c) {
    std::set<std::string> out;
    for (const auto* list : {&c.added, &c.changed}) {
        for (const auto& path : *list) {
            // "ui/main/a.png" gives "ui/main"; a file directly in the source gives an empty
            // string.
            out.insert(fs::path(path).parent_path().generic_string());
        }
    }
    return out;
}

}  // namespace

PublishResult PublishChanged(const fs::path& source, const fs::path& tree,
                             const std::vector<std::string>& skip, const std::string& appName) {
    PublishResult result;
    // Scanned before publishing: a file edited meanwhile is recorded with its old digest, so the
    // next run sees it as changed.
    const Digests now = Scan(source, skip);
    const Record before = ReadRecord(tree);
    result.changes = Compare(before.sources, now);
    // An output deleted by hand forces a full publish. For an empty list this is true, which is
    // why present is tested as well.
    const bool outputsThere =
        std::all_of(before.outputs.begin(), before.outputs.end(),
                    [&](const std::string& f) { return fs::exists(tree / f); });
    if (before.present && outputsThere && !result.changes.any()) {
        return result;
    }
    fs::create_directories(tree);
    const fs::path staging = tree / kStaging;
    // Clears what an interrupted run may have left.
    fs::remove_all(staging);
    wlpublish::Options options;
    options.source = source;
    options.output = staging;
    options.appName = appName;
    for (const auto& name : skip) {
        options.skip.emplace_back(name);
    }
    // Scan ignores dot entries, so the publisher is told to skip those at the top as well.
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename().string().starts_with(".")) {
            options.skip.push_back(entry.path().filename());
        }
    }
    // Without a usable record, or with an output missing, writeOnly is left unset and the build is
    // not narrowed to changed folders.
    if (before.present && outputsThere) {
        options.writeOnly = ChangedFolders(result.changes);
    }
    wlpublish::Report report;
    try {
        report = wlpublish::Publish(options);
    } catch (...) {
        std::error_code ec;
        // The error code form cannot throw, so the publisher's own exception is the one passed on.
        fs::remove_all(staging, ec);
        throw;
    }
    std::sort(report.files.begin(), report.files.end());
    for (const auto& file : report.files) {
        const fs::path built = options.output / file;
        const fs::path target = tree / file;
        std::error_code ec;
        if (!fs::exists(built, ec)) {
            continue;  // its folder did not change
        }
        // Equal bytes are not counted as written, and DevLoop leaves its panels alone when nothing
        // was written or removed.
        if (fs::exists(target, ec) && ReadBytes(built) == ReadBytes(target)) {
            continue;
        }
        fs::create_directories(target.parent_path());
        // A rename, so a reader never sees half a bundle.
        fs::rename(built, target);
        result.written.push_back(file);
    }
    const std::set<std::string> kept(report.files.begin(), report.files.end());
    for (const auto& old : before.outputs) {
        std::error_code ec;
        // Only outputs named in the old record can be deleted, so other files in the tree stay.
        // One already gone is not counted as removed.
        if (kept.count(old) == 0 && fs::remove(tree / old, ec)) {
            result.removed.push_back(old);
        }
    }
    WriteRecord(tree, now, report.files);
    fs::remove_all(staging);
    return result;
}

}  // namespace wldev

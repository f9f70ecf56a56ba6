/*
 * Turns a source folder into zipped bundles, a name index, a manifest and, when there are .sql
 * sources, a database file. Publish groups the source files by folder and loads each folder into a
 * BundleSource through AddFile, which records assets and references and checks the kinds it can
 * decode. Names and references are then checked across the bundles before the index and manifest
 * are built. Contents stay in memory until the writing starts, so these checks throw while the
 * output is still untouched. Sorted maps, sets and file lists keep the result independent of the
 * order in which the directory is read.
 */
#include "Publisher.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ConfigTables.h"
#include "ZipWriter.h"
#include "platform/assets/Decoders.h"
#include "platform/io/Md5Digest.h"

namespace wlpublish {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kIndexBundle = "jsonindex.bundle";

// One entry of a bundle's asset list. Several assets may point at the same file, as a texture and
// the sprites cut from it do.
struct Asset {
    std::string name;
    std::string type;
    std::string file;
    json extra;  // what the entry carries beyond name, type and file (a sprite's rect)
};

// One folder's bundle while it is being put together. The dependencies begin as bare stems from
// CollectRefs; Publish replaces them with logical names, without the bundle's own, before anything
// looks them up.
struct BundleSource {
    std::string logical;  // lower-cased, with ".bundle"
    std::string folder;   // as written in the source, "/" separated
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // zip name, bytes
    std::vector<Asset> assets;
    std::set<std::string> dependencies;  // direct, logical names
};

// The parameter is unsigned because std::tolower is undefined for negative values other than EOF,
// which non-ASCII bytes become where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Cuts at the first dot: a.b.png gives a. Without a dot, find returns npos and the whole name
// stays.
std::string StemOf(const std::string& fileName) {
    return fileName.substr(0, fileName.find('.'));
}

// Starts at the first dot, not the last, so Icon.UI.png gives .ui.png, a suffix AddFile refuses.
std::string SuffixOf(const std::string& fileName) {
    const auto dot = fileName.find('.');
    return dot == std::string::npos ? "" : Lower(fileName.substr(dot));
}

// Gathers the stem of each string found under an "asset" key, at any depth. UI\Main.prefab becomes
// ui/main, the form Publish gives its logical names, so references match whatever their letter
// case or slashes.
void CollectRefs(const json& node, std::set<std::string>& stems) {
    if (node.is_object()) {
        if (const auto it = node.find("asset"); it != node.end() && it->is_string()) {
            std::string stem = it->get<std::string>();
            std::replace(stem.begin(), stem.end(), '\\', '/');
            stems.insert(Lower(stem.substr(0, stem.find('.'))));
        }
        for (const auto& [k, v] : node.items()) {
            CollectRefs(v, stems);
        }
    } else if (node.is_array()) {
        for (const auto& v : node) {
            CollectRefs(v, stems);
        }
    }
}

// The last argument turns exceptions off, so bad syntax yields a discarded value that can be
// reported with the file's name.
json ParseJson(const std::vector<std::uint8_t>& bytes, const std::string& where) {
    json doc = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded()) {
        throw std::runtime_error(where + " is not valid JSON");
    }
    return doc;
}

// Callers index the array and read doubles from it only after this has passed, so the size and
// type tests guard those reads.
bool Numbers(const json& v, std::size_t count, bool nonNegative) {
    return v.is_array() && v.size() == count &&
           std::all_of(v.begin(), v.end(), [nonNegative](const json& n) {
               return n.is_number() && (!nonNegative || n.get<double>() >= 0);
           });
}

// A sprite of an atlas sidecar: [x, y, w, h] (from the image's top-left), or
// {"rect": [x, y, w, h], "border": [left, bottom, right, top], "pivot": [x, y],
// "pixelsPerUnit": n} with all but the rect optional.
json SpriteEntry(const json& value, const platform::assets::DecodedImage& image,
                 const std::string& where, const std::string& name) {
    const std::string what = where + ": sprite \"" + name + "\"";
    json entry = json::object();
    // An object without "rect" is taken as the rect itself and then refused by the next check, as
    // it is no array.
    const json& rect = value.is_object() && value.contains("rect") ? value["rect"] : value;
    if (!Numbers(rect, 4, true)) {
        throw std::runtime_error(what + " needs [x, y, width, height]");
    }
    // A rect may touch the image's edge: in a 64 pixel wide image, x 48 with width 16 reaches 64
    // and passes, while width 17 reaches 65 and throws.
    if (rect[0].get<double>() + rect[2].get<double>() > image.width ||
        rect[1].get<double>() + rect[3].get<double>() > image.height) {
        throw std::runtime_error(what + " lies outside the image");
    }
    entry["rect"] = rect;
    if (!value.is_object()) {
        return entry;
    }
    if (value.contains("border")) {
        const json& border = value["border"];
        // Opposite borders may fill the sprite but not overlap: in a rect 20 wide, left 8 with
        // right 12 passes and left 8 with right 13 throws. Numbers must come first, since the sums
        // read the elements.
        if (!Numbers(border, 4, true) ||
            border[0].get<double>() + border[2].get<double>() > rect[2].get<double>() ||
            border[1].get<double>() + border[3].get<double>() > rect[3].get<double>()) {
            throw std::runtime_error(what + " needs a border [left, bottom, right, top] within it");
        }
        entry["border"] = border;
    }
    if (value.contains("pivot")) {
        // Only count and type are checked: a pivot may be negative or lie outside the sprite.
        if (!Numbers(value["pivot"], 2, false)) {
            throw std::runtime_error(what + " needs a pivot [x, y]");
        }
        entry["pivot"] = value["pivot"];
    }
    if (value.contains("pixelsPerUnit")) {
        const json& ppu = value["pixelsPerUnit"];
        if (!ppu.is_number() || !(ppu.get<double>() > 0)) {
            throw std::runtime_error(what + " needs a positive pixelsPerUnit");
        }
        entry["pixelsPerUnit"] = ppu;
    }
    return entry;
}

// Decodes the image for its size, against which the sprite rects are checked, but stores the PNG's
// own bytes. The texture, its sprites and the atlas all name that one file.
void AddPng(BundleSource& b, const fs::path& dir, const std::string& file,
            std::vector<std::uint8_t> bytes) {
    const std::string where = b.folder + "/" + file;
    std::string error;
    const auto image = platform::assets::DecodePng(bytes, error);
    if (!image) {
        throw std::runtime_error(where + ": " + error);
    }
    const std::string stem = StemOf(file);
    b.assets.push_back({stem, "texture", file, nullptr});
    const fs::path sidecar = dir / (stem + ".atlas");
    if (!fs::exists(sidecar)) {
        b.assets.push_back(
            {stem, "sprite", file, json{{"rect", json{0, 0, image->width, image->height}}}});
    } else {
        const json doc = ParseJson(ReadFile(sidecar), b.folder + "/" + stem + ".atlas");
        if (!doc.contains("sprites") || !doc["sprites"].is_object()) {
            throw std::runtime_error(b.folder + "/" + stem + ".atlas needs a \"sprites\" object");
        }
        // A json object iterates in key order, so the order of the sprites in the sidecar does not
        // affect the bundle.
        for (const auto& [name, value] : doc["sprites"].items()) {
            b.assets.push_back({name, "sprite", file, SpriteEntry(value, *image, where, name)});
        }
        // The page's sprites found by name through one asset.
        b.assets.push_back({stem, "spriteatlas", file, nullptr});
    }
    b.files.emplace_back(file, std::move(bytes));
}

// Picks the asset kind by suffix and adds the asset together with the file's unchanged bytes.
// Prefabs, materials, shader variants, audio and images are parsed or decoded as a check; text,
// fonts and shaders go in without a look at their content, even a .json file.
void AddFile(BundleSource& b, const fs::path& dir, const std::string& file) {
    const std::string suffix = SuffixOf(file);
    const std::string where = b.folder + "/" + file;
    auto bytes = ReadFile(dir / file);
    std::string type;
    // An .atlas with no .png of the same stem is passed over silently and does not reach the
    // bundle.
    if (suffix == ".atlas") {
        return;  // read with its image
    } else if (suffix == ".png") {
        AddPng(b, dir, file, std::move(bytes));
        return;
    } else if (suffix == ".prefab") {
        // Only prefabs contribute dependencies; for .mat and .shadervariants the parse is just a
        // syntax check.
        CollectRefs(ParseJson(bytes, where), b.dependencies);
        type = "template";
    } else if (suffix == ".wav" || suffix == ".ogg") {
        std::string error;
        if (!platform::assets::AudioLength(bytes, error)) {
            throw std::runtime_error(where + ": " + error);
        }
        type = "audio";
    } else if (suffix == ".txt" || suffix == ".json" || suffix == ".bytes") {
        type = "text";
    } else if (suffix == ".ttf" || suffix == ".otf") {
        type = "font";
    } else if (suffix == ".shader") {
        type = "shader";
    } else if (suffix == ".shadervariants") {
        ParseJson(bytes, where);
        type = "shadervariants";
    } else if (suffix == ".mat") {
        ParseJson(bytes, where);
        type = "material";
    } else {
        throw std::runtime_error(where + ": no asset kind for the suffix \"" + suffix + "\"");
    }
    b.assets.push_back({StemOf(file), type, file, nullptr});
    b.files.emplace_back(file, std::move(bytes));
}

// Builds the bundle's own asset list. Dependencies are not part of it, as they go into the
// manifest, so a change in another folder leaves these bytes alone.
std::vector<std::uint8_t> BundleJson(const BundleSource& b) {
    json assets = json::array();
    for (const auto& a : b.assets) {
        json entry{{"name", a.name}, {"type", a.type}, {"file", a.file}};
        // extra is null for assets with nothing to add, and update() accepts only an object.
        if (a.extra.is_object()) {
            entry.update(a.extra);
        }
        assets.push_back(std::move(entry));
    }
    return Bytes(json{{"name", b.logical}, {"assets", std::move(assets)}}.dump(1));
}

void WriteBundle(const fs::path& path, const std::string& logical,
                 const std::vector<std::uint8_t>& bundleJson,
                 std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files) {
    (void)logical;
    // The list is a by-value copy, so it can be sorted and emptied into the zip while the caller's
    // bundle stays whole. Pairs compare by name first.
    std::sort(files.begin(), files.end());
    ZipWriter zip;
    zip.Add("bundle.json", bundleJson);
    for (auto& [name, bytes] : files) {
        zip.Add(name, std::move(bytes));
    }
    zip.Write(path.string());
}

// The groups of one name index: folder name below the prefix, and the names of the
// assets of one type in it.
ordered_json Index(const std::map<std::string, BundleSource>& bundles, const std::string& prefix,
                   const std::string& type, const std::string& indexName, Report& report) {
    // ordered_json keeps insertion order, here that of the lower-cased bundle names, while each
    // group key keeps its folder's own spelling.
    ordered_json index = ordered_json::object();
    std::map<std::string, std::string> seen;
    for (const auto& [logical, b] : bundles) {
        const std::string stem = logical.substr(0, logical.find('.'));
        // Only folders directly below the prefix count: for atlas/icons/, atlas/icons/hud passes
        // and atlas/icons/hud/small is skipped for its further slash.
        if (!stem.starts_with(prefix) || stem.find('/', prefix.size()) != std::string::npos) {
            continue;
        }
        const std::string group = b.folder.substr(b.folder.rfind('/') + 1);
        ordered_json names = ordered_json::array();
        for (const auto& a : b.assets) {
            if (a.type != type) {
                continue;
            }
            names.push_back(a.name);
            // emplace leaves an existing entry alone, so the first group stays the owner in the
            // warning. The name is still listed in both groups.
            if (const auto [it, fresh] = seen.emplace(a.name, group); !fresh) {
                report.warnings.push_back(indexName + ": \"" + a.name + "\" is in both " +
                                          it->second + " and " + group + "; " + it->second +
                                          " keeps it");
            }
        }
        index[group] = std::move(names);
    }
    return index;
}

}  // namespace

std::string Md5Hex(const std::string& text) {
    return platform::io::Md5Digest::Of(text);
}

// The order of the stages matters: collect files, run the tables, load bundles, check references,
// build index and manifest, write. A new check belongs before create_directories, the first step
// that changes the output.
Report Publish(const Options& options) {
    if (!fs::is_directory(options.source)) {
        throw std::runtime_error("no source folder " + options.source.string());
    }
    std::map<std::string, std::vector<std::string>> folders;  // folder -> files
    std::vector<fs::path> tableSources;
    for (const auto& entry : fs::recursive_directory_iterator(options.source)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(entry.path(), options.source);
        const std::string file = rel.filename().string();
        // Looks at the file's own name only; files inside a dot folder are still taken unless skip
        // covers that folder.
        if (file.starts_with(".")) {
            continue;
        }
        const std::string folder = rel.parent_path().generic_string();
        const auto skipped = [&rel](const fs::path& s) {
            // A path outside s comes back starting with "..": for s = scripts, scripts/ui/a.lua
            // gives ui/a.lua and is skipped, while atlas/a.png gives ../atlas/a.png and stays. A
            // path equal to s gives ".", so skip can name a single file too.
            const auto inside = rel.lexically_relative(s.lexically_normal());
            return !inside.empty() && *inside.begin() != "..";
        };
        if (std::any_of(options.skip.begin(), options.skip.end(), skipped)) {
            continue;
        }
        if (folder.empty() && file == "game.json") {
            continue;  // how wl-client --dev runs the game, not a resource
        }
        if (folder.empty()) {
            throw std::runtime_error(file + " lies in the source root, which is no bundle");
        }
        // Compares the whole folder path, so a file in config/sub goes on to become part of an
        // ordinary bundle.
        if (folder == ConfigTables::kSourceFolder) {
            if (SuffixOf(file) != ".sql") {
                throw std::runtime_error(folder + "/" + file +
                                         ": the config folder holds .sql sources only");
            }
            tableSources.push_back(entry.path());
            continue;
        }
        folders[folder].push_back(file);
    }

    // The sources share one database, so a file that creates a table must sort before one that
    // fills it.
    std::sort(tableSources.begin(), tableSources.end());
    std::unique_ptr<ConfigTables> tables;
    if (!tableSources.empty()) {
        // Runs the SQL now, though the file is written last, so a bad source stops the publish
        // early.
        tables = std::make_unique<ConfigTables>(tableSources);
    }

    std::map<std::string, BundleSource> bundles;
    for (auto& [folder, files] : folders) {
        std::sort(files.begin(), files.end());
        BundleSource b;
        b.folder = folder;
        b.logical = Lower(folder) + ".bundle";
        if (b.logical == kIndexBundle) {
            throw std::runtime_error("the folder " + folder +
                                     " clashes with the name index bundle");
        }
        for (const auto& file : files) {
            AddFile(b, options.source / folder, file);
        }
        // Names must be unique per type, not per bundle: ui.png may give both a texture and a
        // sprite ui, but ui.txt beside ui.json gives two text assets ui and throws.
        std::set<std::pair<std::string, std::string>> names;
        for (const auto& a : b.assets) {
            if (!names.emplace(a.type, a.name).second) {
                throw std::runtime_error(folder + " has two " + a.type + " assets named \"" +
                                         a.name + "\"");
            }
        }
        std::set<std::string> deps;
        // Adds the suffix that the keys of bundles carry, and drops references of a folder to
        // itself.
        for (const auto& stem : b.dependencies) {
            if (stem + ".bundle" != b.logical) {
                deps.insert(stem + ".bundle");
            }
        }
        b.dependencies = std::move(deps);
        // A copy, because b is moved from in the next statement and the error text still needs the
        // name.
        const std::string logical = b.logical;
        if (!bundles.emplace(logical, std::move(b)).second) {
            throw std::runtime_error("two folders make the bundle " + logical +
                                     " (they differ only in letter case)");
        }
    }
    // Needs the full map, as a prefab may refer to a folder that sorts after its own.
    for (const auto& [logical, b] : bundles) {
        for (const auto& dep : b.dependencies) {
            if (!bundles.contains(dep)) {
                throw std::runtime_error(b.folder + " refers to " + dep +
                                         ", which the source does not have");
            }
        }
    }

    Report report;
    BundleSource index;
    index.logical = kIndexBundle;
    index.folder = "jsonindex";
    // The prefixes are lower-case because Index compares them with the logical names, not with the
    // folders as written.
    const std::pair<const char*, ordered_json> indexes[] = {
        {"atlasindex", Index(bundles, "atlas/icons/", "sprite", "atlasindex", report)},
        {"bigspriteindex", Index(bundles, "atlas/bigimg/", "sprite", "bigspriteindex", report)},
        {"uieffindex", Index(bundles, "prefabs/eff/uieff/", "template", "uieffindex", report)},
        {"3deffindex", Index(bundles, "prefabs/eff/3deff/", "template", "3deffindex", report)},
    };
    for (const auto& [name, doc] : indexes) {
        const std::string file = std::string(name) + ".json";
        index.assets.push_back({name, "text", file, nullptr});
        index.files.emplace_back(file, Bytes(doc.dump(1)));
    }
    // Joins the map so that the manifest lists it and the loop below writes it. The reference
    // check has already run, so a prefab that refers to jsonindex is refused.
    bundles.emplace(index.logical, std::move(index));

    // Dependencies at every depth, as the manifest lists them.
    json manifestBundles = json::array();
    for (const auto& [logical, b] : bundles) {
        // Serves as result and visited set in one: walk descends only into names that are new
        // here, so circular references end. The at() finds each name, since the references were
        // checked above.
        std::set<std::string> all;
        std::function<void(const std::string&)> walk = [&](const std::string& name) {
            for (const auto& dep : bundles.at(name).dependencies) {
                if (all.insert(dep).second) {
                    walk(dep);
                }
            }
        };
        walk(logical);
        // A cycle brings the bundle back to itself: with a needing b and b needing a, the walk
        // from a collects both, and a must not list itself.
        all.erase(logical);
        manifestBundles.push_back(
            {{"name", logical},
             {"dependencies", std::vector<std::string>(all.begin(), all.end())}});
        report.bundles.push_back(logical);
    }

    fs::create_directories(options.output);
    for (const auto& [logical, b] : bundles) {
        // The file name is the digest of the name without its suffix: ui/main.bundle is stored
        // under the MD5 of ui/main.
        const std::string stem = logical.substr(0, logical.find('.'));
        // writeOnly is matched against the folder as spelled in the source, so a lower-cased name
        // would miss a folder written UI/Main.
        if (!options.writeOnly || logical == kIndexBundle ||
            options.writeOnly->contains(b.folder)) {
            WriteBundle(options.output / (Md5Hex(stem) + ".bundle"), logical, BundleJson(b),
                        b.files);
        }
        // Stands outside the condition, so a partial run still reports the bundles it did not
        // write.
        report.files.push_back(Md5Hex(stem) + ".bundle");
    }
    // The manifest is a bundle as well, but its file name carries no ".bundle" suffix.
    BundleSource manifest;
    manifest.logical = options.appName;
    manifest.assets.push_back({"AssetBundleManifest", "manifest", "manifest.json", nullptr});
    WriteBundle(options.output / Md5Hex(options.appName), options.appName, BundleJson(manifest),
                {{"manifest.json", Bytes(json{{"bundles", manifestBundles}}.dump(1))}});
    report.files.push_back(Md5Hex(options.appName));
    // Does not depend on writeOnly: with .sql sources present, the database is written on partial
    // runs too.
    if (tables) {
        tables->WriteTo(options.output / ConfigTables::kFile);
        report.files.emplace_back(ConfigTables::kFile);
    }
    return report;
}

}  // namespace wlpublish

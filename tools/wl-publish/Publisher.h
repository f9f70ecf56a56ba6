#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wlpublish {

// Builds the installed-tree form of a game's resource folder.
//
// The folder rule: every folder that directly holds resource files is one bundle. Its
// logical name is the folder's path below the source root, lower-cased, plus ".bundle";
// its assets are the files directly in it (subfolders are bundles of their own). Files
// directly in the source root belong to no bundle and are refused.
//
// Asset kinds by file suffix; the asset name is the file name before its first ".":
//   .prefab            template (JSON tree)
//   .png               texture; with a sidecar <stem>.atlas ({"sprites": {"name":
//                      [x, y, w, h], ...}}) the sprites listed there and the sprite
//                      atlas <stem> over them, else one sprite covering the whole image
//                      under the stem. A sprite may also be {"rect": [x, y, w, h],
//                      "border": [left, bottom, right, top], "pivot": [x, y],
//                      "pixelsPerUnit": n}; rects count from the image's top-left
//   .wav .ogg          audio clip
//   .txt .json .bytes  text
//   .ttf .otf          font
//   .shader            shader
//   .shadervariants    shader variant collection ({"shaders": [...]})
//   .mat               material ({"shader", "floats", "colors", "vectors", "keywords"})
//
// A template's {"asset": stem, "name": ...} references make the stem's bundle a
// dependency. The output holds every bundle under MD5(stem) + ".bundle", the "jsonindex"
// bundle with the four name indexes (groups are the folders below atlas/icons/,
// atlas/bigImg/, prefabs/eff/uieff/ and prefabs/eff/3deff/), and the manifest bundle
// under MD5(app name). Everything is sorted, so the same input gives the same bytes.
//
// The folder config/ directly below the root is no bundle: its .sql files run, in name
// order, into the configuration database tables/config.db (see ConfigTables.h).
struct Options {
    std::filesystem::path source;
    std::filesystem::path output;
    std::string appName = "wanderlore";
    // Folders below the source (relative to it) that are not resources, such as the
    // game's scripts folder when it lies inside: left out.
    std::vector<std::filesystem::path> skip;
    // When set, only the bundles of these folders (paths below the source, forward
    // slashes) are built and written; the name index and the manifest always are. The
    // report still lists every file of the tree. A bundle's bytes depend on its own
    // folder only, so a caller that knows which folders changed writes just those.
    std::optional<std::set<std::string>> writeOnly;
};

struct Report {
    std::vector<std::string> bundles;   // logical names, in manifest order
    std::vector<std::string> warnings;  // duplicate index names and the like
    std::vector<std::string> files;     // written, as paths below the output folder
};

// Throws std::runtime_error with the reason on bad input; writes nothing then.
Report Publish(const Options& options);

// The MD5 digest of a text as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& text);

}  // namespace wlpublish

// wl-publish: turns a game's resource folder into bundles under their digest names, the
// name index bundle and the manifest bundle (see Publisher.h for the folder rule), and
// writes the signed version file of a release.
//
//   wl-publish <source folder> <output folder> [--app-name NAME]
//              [--version A.B.C [--sign KEYFILE]]
//   wl-publish --index <folder> --version A.B.C [--sign KEYFILE]
//   wl-publish --genkey KEYFILE
//   wl-publish --encipher-url URL
// --scripts DIR enciphers the .lua files below DIR into <output folder>/lua/ with the
// script key (setting luaKey: WL_LUA_KEY, or the built-in default).

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "Publisher.h"
#include "Scripts.h"
#include "VersionFile.h"
#include "core/util/EncodeUtil.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: wl-publish <source folder> <output folder> [--app-name NAME]\n"
                 "                  [--version A.B.C [--sign KEYFILE]]\n"
                 "       wl-publish --index <folder> --version A.B.C [--sign KEYFILE]\n"
                 "       wl-publish --genkey KEYFILE\n"
                 "       wl-publish --encipher-url URL\n"
                 "  --scripts DIR    also encipher the .lua files below DIR into <output>/lua/\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    wlpublish::Options options;
    std::string version;
    std::string keyFile;
    std::string indexDir;
    std::string genKey;
    std::string scriptsDir;
    std::string urlToEncipher;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--app-name" && hasValue) {
            options.appName = argv[++i];
        } else if (arg == "--version" && hasValue) {
            version = argv[++i];
        } else if (arg == "--sign" && hasValue) {
            keyFile = argv[++i];
        } else if (arg == "--index" && hasValue) {
            indexDir = argv[++i];
        } else if (arg == "--genkey" && hasValue) {
            genKey = argv[++i];
        } else if (arg == "--scripts" && hasValue) {
            scriptsDir = argv[++i];
        } else if (arg == "--encipher-url" && hasValue) {
            urlToEncipher = argv[++i];
        } else if (positional == 0) {
            options.source = arg;
            ++positional;
        } else if (positional == 1) {
            options.output = arg;
            ++positional;
        } else {
            positional = 3;
        }
    }
    try {
        if (!urlToEncipher.empty()) {
            if (positional != 0) {
                return Usage();
            }
            const char* key = std::getenv("WL_NET_URL_KEY");
            std::printf("%s\n",
                        core::util::EncodeUtil::Encrypt(
                            urlToEncipher, key != nullptr ? std::string_view(key)
                                                          : core::util::EncodeUtil::DefaultUrlKey)
                            .c_str());
            return 0;
        }
        if (!genKey.empty()) {
            if (positional != 0 || !indexDir.empty()) {
                return Usage();
            }
            std::printf("%s\n", wlpublish::GenerateKeyPair(genKey).c_str());
            return 0;
        }
        if (!indexDir.empty()) {
            if (positional != 0 || version.empty()) {
                return Usage();
            }
            wlpublish::WriteVersionFile(indexDir, version, wlpublish::ListTree(indexDir), keyFile);
            std::printf("wl-publish: version file %s written to %s\n", version.c_str(),
                        indexDir.c_str());
            return 0;
        }
        if (positional != 2 || options.appName.empty() || (!keyFile.empty() && version.empty())) {
            return Usage();
        }
        if (!scriptsDir.empty()) {
            // A game folder that holds its scripts (GAMEDIR/lua, as wl-client --dev runs
            // it) is released as it is: the scripts go enciphered, not as resources.
            std::error_code ec;
            const auto source = std::filesystem::weakly_canonical(options.source, ec);
            const auto rel =
                std::filesystem::weakly_canonical(scriptsDir, ec).lexically_relative(source);
            if (!rel.empty() && *rel.begin() != ".." && rel != ".") {
                options.skip.push_back(rel);
            }
        }
        auto report = wlpublish::Publish(options);
        if (!scriptsDir.empty()) {
            const char* key = std::getenv("WL_LUA_KEY");
            const auto scripts = wlpublish::PublishScripts(
                scriptsDir, options.output,
                key != nullptr ? std::string(key)
                               : std::string(core::util::EncodeUtil::DefaultLuaKey));
            report.files.insert(report.files.end(), scripts.begin(), scripts.end());
            std::printf("wl-publish: %zu scripts enciphered into %s/lua\n", scripts.size(),
                        options.output.string().c_str());
        }
        for (const auto& w : report.warnings) {
            std::fprintf(stderr, "wl-publish: warning: %s\n", w.c_str());
        }
        for (const auto& b : report.bundles) {
            std::printf("%s\n", b.c_str());
        }
        std::printf("wl-publish: %zu bundles and the manifest written to %s\n",
                    report.bundles.size(), options.output.string().c_str());
        if (!version.empty()) {
            // Files of earlier releases in the same folder stay but are no longer listed.
            wlpublish::WriteVersionFile(options.output, version, report.files, keyFile);
            std::printf("wl-publish: version file %s written\n", version.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wl-publish: %s\n", e.what());
        return 1;
    }
    return 0;
}

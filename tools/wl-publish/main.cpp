// wl-publish: turns a game's resource folder into bundles under their digest names, the
// name index bundle and the manifest bundle (see Publisher.h for the folder rule).
//
//   wl-publish <source folder> <output folder> [--app-name NAME]

#include <cstdio>
#include <exception>
#include <string>

#include "Publisher.h"

int main(int argc, char** argv) {
    wlpublish::Options options;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--app-name" && i + 1 < argc) {
            options.appName = argv[++i];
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
    if (positional != 2 || options.appName.empty()) {
        std::fprintf(stderr,
                     "usage: wl-publish <source folder> <output folder> [--app-name NAME]\n");
        return 2;
    }
    try {
        const auto report = wlpublish::Publish(options);
        for (const auto& w : report.warnings) {
            std::fprintf(stderr, "wl-publish: warning: %s\n", w.c_str());
        }
        for (const auto& b : report.bundles) {
            std::printf("%s\n", b.c_str());
        }
        std::printf("wl-publish: %zu bundles and the manifest written to %s\n",
                    report.bundles.size(), options.output.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wl-publish: %s\n", e.what());
        return 1;
    }
    return 0;
}

#pragma once

#include <functional>
#include <string>

namespace core::zip {

// Extracts every entry of zipfile below outPath, creating folders and replacing files;
// onFile gets each entry name once its file is complete. An entry whose path would leave
// outPath is logged and skipped, and nothing is written for it. Raises
// std::runtime_error when the archive cannot be read; files done before then stay.
void ExtractArchive(const std::string& zipfile, const std::string& outPath,
                    const std::function<void(const std::string& name)>& onFile);

// Packs the files below srcDir (and its empty folders) into a new archive; with a
// non-empty pattern only files whose name matches it. Raises std::runtime_error on
// failure, leaving no archive behind.
void PackFolder(const std::string& zipfile, const std::string& srcDir,
                const std::string& fileNamePattern);

}  // namespace core::zip

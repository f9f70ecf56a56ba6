#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VerEntity.h"

// A version file that cannot be used: not Base64, not the JSON layout, a path listed
// twice, or a path that would reach outside the installed tree.
class VersFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The list of every file of a resource tree under a version string "a.b.c": a and b
// are the application's big and sub numbers, c counts resource releases within them.
// On disk: one line, the Base64 of the UTF-8 JSON {"verStr": ..., "verEntity": [...]}.
struct VersFile {
    std::string verStr;
    // In the publisher's order; the first entry takes part in the first-run extraction
    // only.
    std::vector<VerEntity> verEntity;

    // D("versFile") + ".txt", on the server, in the packaged folder and in the tree.
    static constexpr const char* FileName = "7d5dd47dfca6e0b46d6531ae128a06c9.txt";
    // The preference naming the application version that last filled the tree.
    static constexpr const char* InstalledVersionKey = "zfoVer";
    static constexpr const char* NoInstalledVersion = "0.0.0";

    // A listed path the tree may be written and pruned by: relative, "/" between folders,
    // no "..", no backslash, no drive prefix.
    static bool IsSafePath(std::string_view abName);

    // Raise VersFileError, naming what is wrong, for anything but the layout above.
    static VersFile FromJson(std::string_view json);
    // The file's text: trimmed, Base64-decoded, parsed. json gets the decoded JSON text,
    // which is what the installed copy is rewritten from.
    static VersFile FromFileText(std::string_view text, std::string* json = nullptr);
    // The file's text for a JSON text.
    static std::string ToFileText(std::string_view json);
    std::string ToJson() const;

    // Version strings. Blanks anywhere are ignored.
    static std::string RemoveBlanks(std::string_view version);
    // Equal as texts once the blanks are gone.
    static bool SameVersion(std::string_view a, std::string_view b);
    // Number idx (0 for a, 1 for b, 2 for c) of verFile.verStr; 0, with the error
    // logged, when idx is out of range or the part is not a 32-bit number. isServer
    // does not change the result.
    static int GetVerNum(const VersFile& verFile, int idx, bool isServer);
    // The numbers a and b of a version text; a part that is not a number counts as 0
    // and logs bigError or subError with the text in place of "{0}".
    static std::pair<int, int> BigSubNums(std::string_view version, std::string_view bigError,
                                          std::string_view subError);
    // The application's own a and b.
    static std::pair<int, int> AppVersionNums();

    // The entries from the second on, by path.
    static std::map<std::string, VerEntity> GetVersionFiles(const VersFile& verFile);

    // The installed-version preference, "0.0.0" when none is stored, and its a and b.
    static std::string InstalledVersion();
    static std::pair<int, int> InstalledVersionNums(std::string_view value);
    static void SetInstalledVersion(std::string_view version);
};

// Reads arbitrary text as a name index: it either reads, with every listed name in
// exactly one of its two results, or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/manager/NameIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::unordered_map<std::string, std::string> known = {{"star", "common"}};
    std::string why;
    const auto index = core::manager::NameIndex::Parse(text, known, why);
    if (!index) {
        if (why.empty()) {
            std::abort();  // refused without a reason
        }
        return 0;
    }
    for (const auto& [name, group] : index->groups) {
        if (known.contains(name)) {
            std::abort();  // a known name must count as listed again
        }
    }
    return 0;
}

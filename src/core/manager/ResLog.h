#pragma once

#include <string>
#include <string_view>

#include "AppConst.h"
#include "platform/log/Log.h"

namespace core::manager {

// The resource code's own diagnostics: written only while AppConst::LogMode is set.
inline void LogModeError(std::string_view text) {
    if (AppConst::LogMode) {
        platform::log::Error(text);
    }
}
inline void LogModeInfo(std::string_view text) {
    if (AppConst::LogMode) {
        platform::log::Info(text);
    }
}

// Trimmed, backslashes as "/", lower-cased: the key of a bundle stem.
std::string NormalizeBundleKey(std::string_view name);
// Whether name is its own key already, so a lookup can skip making one.
bool IsBundleKey(std::string_view name);
std::string ToLower(std::string_view text);
std::string ForwardSlashes(std::string_view text);
// The text before the first ".".
std::string CutAtFirstDot(std::string_view text);

}  // namespace core::manager

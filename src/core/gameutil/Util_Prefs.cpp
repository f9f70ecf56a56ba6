#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "platform/io/PreferencesStore.h"

namespace core::gameutil {
namespace {
platform::io::PreferencesStore& Store() {
    return platform::io::PreferencesStore::Instance();
}
}  // namespace

std::string Util::GetKey(std::string_view key) {
    return AppConst::AppPrefix() + std::string(key);
}

int Util::GetInt(std::string_view key, int defVal) {
    return Store().GetInt(GetKey(key), defVal);
}

float Util::GetFloat(std::string_view key, float defVal) {
    return Store().GetFloat(GetKey(key), defVal);
}

std::string Util::GetString(std::string_view key, std::string_view defVal) {
    return Store().GetString(GetKey(key), defVal);
}

bool Util::HasKey(std::string_view key) {
    return Store().HasKey(GetKey(key));
}

void Util::SetInt(std::string_view key, int value) {
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetInt(k, value);
    Store().Save();
}

void Util::SetFloat(std::string_view key, float value) {
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetFloat(k, value);
    Store().Save();
}

void Util::SetString(std::string_view key, std::string_view value) {
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetString(k, value);
    Store().Save();
}

void Util::RemoveData(std::string_view key) {
    Store().DeleteKey(GetKey(key));
}

}  // namespace core::gameutil

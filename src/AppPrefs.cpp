/*
 * Reads and writes preferences through the one store that Instance returns, passing each key
 * through GetKey first, so callers hand in bare names and must not add the prefix themselves.
 * Setters delete the old entry, write the new one and save, in that order. Getters return defVal
 * through the store and change nothing.
 */
#include "AppPrefs.h"

#include "AppConst.h"
#include "platform/io/PreferencesStore.h"

namespace {
platform::io::PreferencesStore& Store() {
    return platform::io::PreferencesStore::Instance();
}
}  // namespace

std::string AppPrefs::GetKey(std::string_view key) {
    return AppConst::AppPrefix() + std::string(key);
}

int AppPrefs::GetInt(std::string_view key, int defVal) {
    return Store().GetInt(GetKey(key), defVal);
}

float AppPrefs::GetFloat(std::string_view key, float defVal) {
    return Store().GetFloat(GetKey(key), defVal);
}

std::string AppPrefs::GetString(std::string_view key, std::string_view defVal) {
    return Store().GetString(GetKey(key), defVal);
}

bool AppPrefs::HasKey(std::string_view key) {
    return Store().HasKey(GetKey(key));
}

void AppPrefs::SetInt(std::string_view key, int value) {
    // The key is built once, so the delete and the write address the same entry.
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetInt(k, value);
    Store().Save();
}

void AppPrefs::SetFloat(std::string_view key, float value) {
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetFloat(k, value);
    Store().Save();
}

void AppPrefs::SetString(std::string_view key, std::string_view value) {
    const std::string k = GetKey(key);
    Store().DeleteKey(k);
    Store().SetString(k, value);
    Store().Save();
}

void AppPrefs::RemoveData(std::string_view key) {
    Store().DeleteKey(GetKey(key));
}

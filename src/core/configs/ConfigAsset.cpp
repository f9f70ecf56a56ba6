/*
 * Runs lookups by pairing a source, found by record type or by table name, with the SQL its
 * ConfigTable supplies and the open database. Both kinds of source point into the shared tables_,
 * so a typed and an untyped reader of one table share its SQL but fill separate row caches.
 * Without a database, single-row lookups and counts give null or 0, while lists raise. Dispose and
 * SetIds drop the sources together with the tables, since a source must not outlive the table it
 * points to.
 */
#include "core/configs/ConfigAsset.h"

#include <cxxabi.h>

#include <cstdlib>

#include "AppConst.h"
#include "core/configutil/SqlUtil.h"
#include "core/gameutil/DebuggerUtil.h"

namespace core::configs {

namespace {
using SQLiteWrapper::SQLiteBase;
using SQLiteWrapper::SQLiteError;

// __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If demangling fails
// the raw type name is used, so a log line still names something.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

ConfigAsset& ConfigAsset::Instance() {
    static ConfigAsset instance;
    return instance;
}

// Names match exactly, case included. Table reads this set once, when it builds a ConfigTable, so
// a name added later counts only for tables not yet built, or after Dispose or SetIds has dropped
// them.
std::set<std::string, std::less<>>& ConfigAsset::cacheTableNames() {
    static std::set<std::string, std::less<>> names{
        "ChildSkillConfig", "ParentSkillConfig", "NpcConfig",         "EffectConfig",
        "ItemConfig",       "DupConfig",         "fashionBaseConfig", "CareerConfig",
        "honorConfig",      "ColorTableConfig"};
    return names;
}

// An open database wins even when path differs; call Dispose first to switch files.
void ConfigAsset::Open(const std::string& path) {
    if (ready()) {
        return;
    }
    Dispose();
    auto db = std::make_shared<SQLiteBase>();
    db->OpenDatabase(path, true);
    // Stored only once OpenDatabase has returned, so a failed open leaves db_ null and ready()
    // false.
    db_ = std::move(db);
}

void ConfigAsset::OpenInstalled() {
    // The two parts are joined as they stand, so the separator has to come from one of them.
    Open(AppConst::appABDir() + DatabaseFile);
}

// Lists and records already handed out stay valid, because their holders share ownership; only the
// references kept here are released.
void ConfigAsset::Dispose() {
    typed_.clear();
    untyped_.clear();
    tables_.clear();
    cacheList_.reset();
    cacheListType_ = std::type_index(typeid(void));
    cacheListName.clear();
    if (db_) {
        db_->CloseDatabase();
        db_.reset();
    }
}

// An empty result means unregistered; MakeTyped turns it into a ConfigError.
std::string ConfigAsset::getName(const std::type_info& type) {
    const auto& maps = AllCfgs::tpMaps();
    const auto it = maps.find(std::type_index(type));
    if (it == maps.end()) {
        gameutil::DebuggerUtil::LogError("failed to get name for type:" + TypeName(type));
        return {};
    }
    return it->second;
}

std::string ConfigAsset::getId(std::string_view table) {
    const auto& maps = AllCfgs::idMaps();
    const auto it = maps.find(table);
    if (it == maps.end() || it->second.empty()) {
        return std::string(defaultId);
    }
    return it->second.front();
}

// The new ids change the where clauses and the meaning of cached keys, so sources and tables are
// rebuilt on next use, for all tables and not just this one. The whole-table list stays, as its
// SQL uses no id. An empty list brings back the default id column.
void ConfigAsset::SetIds(const std::string& table, std::vector<std::string> ids) {
    AllCfgs::idMaps()[table] = std::move(ids);
    typed_.clear();
    untyped_.clear();
    tables_.clear();
}

// "42" gets 14 zeros in front; a text of 16 or more bytes is returned unchanged, never cut. A sign
// is not treated specially: "-5" becomes 14 zeros followed by "-5".
std::string ConfigAsset::convertToString(std::string_view text) {
    std::string out(text);
    if (out.size() < static_cast<std::size_t>(STRING_LEN)) {
        out.insert(0, static_cast<std::size_t>(STRING_LEN) - out.size(), '0');
    }
    return out;
}

// Dereferences db_, so callers check ready() first. The tables sit behind unique_ptr, which keeps
// the pointers held by sources valid as the map grows. If the ConfigTable constructor raises,
// nothing is stored and the next call tries again.
ConfigTable& ConfigAsset::Table(const std::string& name) {
    const auto it = tables_.find(name);
    if (it != tables_.end()) {
        return *it->second;
    }
    std::vector<std::string> ids;
    const auto& maps = AllCfgs::idMaps();
    if (const auto m = maps.find(name); m != maps.end() && !m->second.empty()) {
        ids = m->second;
    } else {
        ids.emplace_back(defaultId);
    }
    const bool cached = cacheTableNames().count(name) != 0;
    auto table = std::make_unique<ConfigTable>(*db_, name, std::move(ids), cached);
    return *tables_.emplace(name, std::move(table)).first->second;
}

ConfigAsset::Source* ConfigAsset::MakeTyped(const std::type_info& type) {
    const std::string name = getName(type);
    if (name.empty()) {
        throw ConfigError("no table registered for " + TypeName(type));
    }
    // Null is not entered in typed_, so the same type resolves normally once a database is open.
    if (!ready()) {
        return nullptr;
    }
    ConfigTable& table = Table(name);
    return &typed_.emplace(std::type_index(type), Source{&table, {}}).first->second;
}

// These sources hold only ConfigRow records and the typed ones only their own type, which is what
// makes the unchecked static_pointer_cast in Find valid.
ConfigAsset::Source* ConfigAsset::Untyped(const std::string& table) {
    if (!ready()) {
        return nullptr;
    }
    const auto it = untyped_.find(table);
    if (it != untyped_.end()) {
        return &it->second;
    }
    ConfigTable& t = Table(table);
    return &untyped_.emplace(table, Source{&t, {}}).first->second;
}

ConfigAsset::Source& ConfigAsset::NeedOpen(Source* s) {
    if (s == nullptr) {
        throw SQLiteError("database is not open");
    }
    return *s;
}

// The result has two levels: a null pointer means the key was never looked up, while a pointer to
// a null shared_ptr is a remembered miss that spares another query. Single ids have their own hash
// maps; two or three ids go to byMany.
const std::shared_ptr<const IConfigObj>* ConfigAsset::Cached(Source& s, const CacheKey& key) const {
    if (key.size() == 1) {
        if (const auto* i = std::get_if<std::int64_t>(&key.front())) {
            const auto it = s.cache.byInt.find(*i);
            return it != s.cache.byInt.end() ? &it->second : nullptr;
        }
        const auto it = s.cache.byText.find(std::get<std::string>(key.front()));
        return it != s.cache.byText.end() ? &it->second : nullptr;
    }
    const auto it = s.cache.byMany.find(key);
    return it != s.cache.byMany.end() ? &it->second : nullptr;
}

// Must pick the map by the same rule as Cached, or the entry would never be found. A null value is
// stored too, as a miss.
void ConfigAsset::Remember(Source& s, CacheKey key, std::shared_ptr<const IConfigObj> value) {
    if (key.size() == 1) {
        if (const auto* i = std::get_if<std::int64_t>(&key.front())) {
            s.cache.byInt.emplace(*i, std::move(value));
        } else {
            s.cache.byText.emplace(std::get<std::string>(std::move(key.front())), std::move(value));
        }
        return;
    }
    s.cache.byMany.emplace(std::move(key), std::move(value));
}

// Queries the database on each call; the count is not cached.
std::int64_t ConfigAsset::Count(Source& s) {
    std::int64_t count = 0;
    SQLiteWrapper::SQliteDataReader reader = db_->Query(s.table->Count(), {});
    if (reader.Step()) {
        reader.ReadRow([&](std::string_view, const SQLiteWrapper::SqlValue& value,
                           SQLiteWrapper::SQLiteDataTypes type) {
            count = configutil::SqlUtil::SafeGetLong(value, type);
        });
    }
    return count;
}

std::shared_ptr<const ConfigRow> ConfigAsset::RowById(const std::string& table, CacheKey ids) {
    return Find<ConfigRow>(Untyped(table), std::move(ids));
}

// Reads the table anew each time, unlike the typed GetAll, which can return its last list.
std::vector<ConfigRow> ConfigAsset::Rows(const std::string& table) {
    Source& s = NeedOpen(Untyped(table));
    return ReadList<ConfigRow>(s.table->All(), {});
}

std::vector<ConfigRow> ConfigAsset::RowsById(const std::string& table, const SqlParam& id) {
    Source& s = NeedOpen(Untyped(table));
    return ReadList<ConfigRow>(s.table->ByIds(1), {id});
}

std::vector<ConfigRow> ConfigAsset::RowsByField(const std::string& table, std::string_view field,
                                                const SqlParam& value) {
    Source& s = NeedOpen(Untyped(table));
    return ReadList<ConfigRow>(s.table->ByField(field), {value});
}

std::int64_t ConfigAsset::RowCount(const std::string& table) {
    Source* s = Untyped(table);
    return s != nullptr ? Count(*s) : 0;
}

}  // namespace core::configs

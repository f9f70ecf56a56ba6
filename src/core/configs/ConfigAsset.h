#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "SQLiteWrapper/SQLiteBase.h"
#include "SQLiteWrapper/SQLiteError.h"
#include "core/configs/AllCfgs.h"
#include "core/configs/ConfigError.h"
#include "core/configs/ConfigRow.h"
#include "core/configs/ConfigTable.h"
#include "core/configs/ConfigWalk.h"

namespace core::configs {

// Typed, cached access to the configuration tables of one read-only SQLite file. A
// record type T reads the table AllCfgs names for it; lookups go by the first id, by two
// or three ids, by any column, or over the whole table. Every value is bound as a
// parameter and every name is checked against the schema and quoted. The caches belong
// to the open database: Open and Dispose clear them, so a newer file opened after an
// update gives its own rows.
class ConfigAsset {
  public:
    using SqlParam = SQLiteWrapper::SqlParam;
    // A composite key keeps each id with its type: "7" and "07", 7 and "7" differ.
    using CacheKey = std::vector<SqlParam>;

    static constexpr std::string_view defaultId = "id";
    static constexpr int STRING_LEN = 16;
    // Where OpenInstalled finds the database, below the installed resource tree (where
    // wl-publish puts it); a setting, which scripts reach as DatabaseFile.
    static inline std::string DatabaseFile = "tables/config.db";

    ConfigAsset() = default;
    ConfigAsset(const ConfigAsset&) = delete;
    ConfigAsset& operator=(const ConfigAsset&) = delete;

    static ConfigAsset& Instance();
    // The tables whose lookups by id are kept in memory, misses included.
    static std::set<std::string, std::less<>>& cacheTableNames();

    // Opens read-only, unless a database is open already; raises SQLite's open error.
    void Open(const std::string& path);
    // Opens AppConst.appABDir + DatabaseFile.
    void OpenInstalled();
    bool ready() const { return db_ && db_->isOpen(); }
    // Closes the database and forgets every cached row; walks still held raise.
    void Dispose();

    // The registered table of a type, or "" after the log line "failed to get name for
    // type:<name>".
    static std::string getName(const std::type_info& type);
    template <class T>
    static std::string getName() {
        return getName(typeid(T));
    }
    static std::string getId(std::string_view table);
    // Enters a table's id columns (AllCfgs.idMaps: first, second, third) and forgets
    // what was looked up under the old ones.
    void SetIds(const std::string& table, std::vector<std::string> ids);
    // The text with "0" put in front up to 16 characters.
    static std::string convertToString(std::string_view text);
    static std::string convertToString(std::int64_t value) {
        return convertToString(std::to_string(value));
    }

    // By the first id, or by two or three ids: the record, or null (also without a
    // database). Cached tables keep the answer, misses included.
    template <class T>
    std::shared_ptr<const T> GetById(std::int32_t id) {
        return Find<T>(Typed<T>(), {std::int64_t{id}});
    }
    template <class T>
    std::shared_ptr<const T> GetById(const std::string& id) {
        return Find<T>(Typed<T>(), {id});
    }
    template <class T>
    std::shared_ptr<const T> GetById(std::int32_t id, std::int32_t secondId) {
        return Find<T>(Typed<T>(), {std::int64_t{id}, std::int64_t{secondId}});
    }
    template <class T>
    std::shared_ptr<const T> GetById(const std::string& id, const std::string& secondId) {
        return Find<T>(Typed<T>(), {id, secondId});
    }
    template <class T>
    std::shared_ptr<const T> GetById(std::int32_t id, std::int32_t secondId, std::int32_t thirdId) {
        return Find<T>(Typed<T>(),
                       {std::int64_t{id}, std::int64_t{secondId}, std::int64_t{thirdId}});
    }

    // The whole table; the same list again while no other table was listed since.
    template <class T>
    std::shared_ptr<const std::vector<T>> GetAll() {
        Source& s = NeedOpen(Typed<T>());
        if (cacheList_ && cacheListType_ == std::type_index(typeid(T)) &&
            cacheListName == s.table->name()) {
            return std::static_pointer_cast<const std::vector<T>>(cacheList_);
        }
        auto list = std::make_shared<const std::vector<T>>(ReadList<T>(s.table->All(), {}));
        cacheList_ = list;
        cacheListType_ = std::type_index(typeid(T));
        cacheListName = s.table->name();
        return list;
    }
    // The rows whose first id is id, in SQLite's order.
    template <class T>
    std::vector<T> GetAll(std::int32_t id) {
        Source& s = NeedOpen(Typed<T>());
        return ReadList<T>(s.table->ByIds(1), {std::int64_t{id}});
    }
    template <class T>
    std::vector<T> GetAll(const std::string& id) {
        Source& s = NeedOpen(Typed<T>());
        return ReadList<T>(s.table->ByIds(1), {id});
    }
    template <class T>
    std::vector<T> getByField(std::string_view fieldName, std::int32_t value) {
        Source& s = NeedOpen(Typed<T>());
        return ReadList<T>(s.table->ByField(fieldName), {std::int64_t{value}});
    }
    template <class T>
    std::vector<T> getByField(std::string_view fieldName, const std::string& value) {
        Source& s = NeedOpen(Typed<T>());
        return ReadList<T>(s.table->ByField(fieldName), {value});
    }

    // Lazy walks; nothing without a database.
    template <class T>
    ConfigWalk<T> WalkAll() {
        Source* s = Typed<T>();
        return s != nullptr ? Walk<T>(s->table->All(), {}) : ConfigWalk<T>();
    }
    template <class T>
    ConfigWalk<T> WalkByFirstId(std::int32_t id) {
        Source* s = Typed<T>();
        return s != nullptr ? Walk<T>(s->table->ByIds(1), {std::int64_t{id}}) : ConfigWalk<T>();
    }
    template <class T>
    ConfigWalk<T> WalkByFirstId(const std::string& id) {
        Source* s = Typed<T>();
        return s != nullptr ? Walk<T>(s->table->ByIds(1), {id}) : ConfigWalk<T>();
    }

    // The row count; 0 without a database.
    template <class T>
    std::int64_t GetLen() {
        Source* s = Typed<T>();
        return s != nullptr ? Count(*s) : 0;
    }

    // The same lookups for any table by name, rows as name and value pairs (what
    // scripts use).
    std::shared_ptr<const ConfigRow> RowById(const std::string& table, CacheKey ids);
    std::vector<ConfigRow> Rows(const std::string& table);
    std::vector<ConfigRow> RowsById(const std::string& table, const SqlParam& id);
    std::vector<ConfigRow> RowsByField(const std::string& table, std::string_view field,
                                       const SqlParam& value);
    std::int64_t RowCount(const std::string& table);

    // The table of the last whole-table list.
    std::string cacheListName;

  private:
    struct Cache {
        std::unordered_map<std::int64_t, std::shared_ptr<const IConfigObj>> byInt;
        std::unordered_map<std::string, std::shared_ptr<const IConfigObj>> byText;
        std::map<CacheKey, std::shared_ptr<const IConfigObj>> byMany;
    };
    struct Source {
        ConfigTable* table;
        Cache cache;
    };

    // The source of T's table, null without a database; raises for an unregistered
    // type first, before any SQL.
    template <class T>
    Source* Typed() {
        const auto it = typed_.find(std::type_index(typeid(T)));
        if (it != typed_.end()) [[likely]] {
            return &it->second;
        }
        return MakeTyped(typeid(T));
    }
    Source* MakeTyped(const std::type_info& type);
    Source* Untyped(const std::string& table);
    ConfigTable& Table(const std::string& name);
    // The source, or raises "database is not open".
    static Source& NeedOpen(Source* s);

    const std::shared_ptr<const IConfigObj>* Cached(Source& s, const CacheKey& key) const;
    void Remember(Source& s, CacheKey key, std::shared_ptr<const IConfigObj> value);
    std::int64_t Count(Source& s);

    template <class T>
    std::shared_ptr<const T> Find(Source* s, CacheKey key) {
        if (s == nullptr) {
            return nullptr;
        }
        const std::string& sql = s->table->ByIds(key.size());
        if (s->table->cached()) {
            if (const auto* hit = Cached(*s, key)) {
                return std::static_pointer_cast<const T>(*hit);
            }
        }
        std::shared_ptr<const T> found;
        {
            SQLiteWrapper::SQliteDataReader reader = db_->Query(sql, key);
            if (reader.Step()) {
                auto record = std::make_shared<T>();
                record->Read(reader);
                found = std::move(record);
            }
        }
        if (s->table->cached()) {
            Remember(*s, std::move(key), found);
        }
        return found;
    }

    template <class T>
    std::vector<T> ReadList(const std::string& sql, const std::vector<SqlParam>& params) {
        std::vector<T> out;
        SQLiteWrapper::SQliteDataReader reader = db_->Query(sql, params);
        while (reader.Step()) {
            out.emplace_back().Read(reader);
        }
        return out;
    }

    template <class T>
    ConfigWalk<T> Walk(const std::string& sql, std::vector<SqlParam> params) {
        std::weak_ptr<SQLiteWrapper::SQLiteBase> weak = db_;
        return ConfigWalk<T>([weak, sql, params = std::move(params)] {
            const auto db = weak.lock();
            if (!db || !db->isOpen()) {
                throw SQLiteWrapper::SQLiteError("database is not open");
            }
            return db->Query(sql, params);
        });
    }

    std::shared_ptr<SQLiteWrapper::SQLiteBase> db_;
    std::map<std::string, std::unique_ptr<ConfigTable>, std::less<>> tables_;
    std::unordered_map<std::type_index, Source> typed_;
    std::map<std::string, Source, std::less<>> untyped_;
    std::shared_ptr<const void> cacheList_;
    std::type_index cacheListType_ = std::type_index(typeid(void));
};

}  // namespace core::configs

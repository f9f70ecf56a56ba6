/*
 * Gives rows of the test database a C++ shape and ties each shape to a table name. A lookup
 * creates a record and calls its Read, which goes through the row's columns in a callback and
 * copies those whose names it knows. RegisterRecords has to run before lookups, since a type
 * without a table raises.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/configs/AllCfgs.h"
#include "core/configs/IConfigObj.h"
#include "core/configutil/SqlUtil.h"

// Records of the tables in tests/fixtures/config/lookups.sql, read the way a game's
// records read themselves.
namespace configtest {

using core::configutil::SqlUtil;
using SQLiteWrapper::SQLiteDataTypes;
using SQLiteWrapper::SqlValue;

struct Item : core::configs::IConfigObj {
    std::int32_t id = 0;
    std::string name;
    std::int32_t price = 0;
    float weight = 0;
    std::vector<std::int32_t> effects;
    std::string kind;
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        // Called for each column of the row. Fields are matched by name, so column order does not
        // matter, unknown columns are skipped, and a field whose column is absent keeps the value
        // it had.
        row.ReadRow([this](std::string_view n, const SqlValue& v, SQLiteDataTypes t) {
            if (n == "id")
                id = SqlUtil::SafeGetInt(v, t);
            else if (n == "name")
                name = SqlUtil::SafeGetStr(v, t);
            else if (n == "price")
                price = SqlUtil::SafeGetInt(v, t);
            else if (n == "weight")
                weight = SqlUtil::SafeGetFloat(v, t);
            else if (n == "effects")
                effects = SqlUtil::SafeGetIntArr(v, t);
            else if (n == "kind")
                kind = SqlUtil::SafeGetStr(v, t);
        });
    }
};

// Any table's "name" column (and the id columns as text), for the tables whose rows
// tests only tell apart.
struct Named : core::configs::IConfigObj {
    std::string name;
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        row.ReadRow([this](std::string_view n, const SqlValue& v, SQLiteDataTypes t) {
            // Either column fills the same field; if a table had both, the later one in the row
            // would win.
            if (n == "name" || n == "note")
                name = SqlUtil::SafeGetStr(v, t);
        });
    }
};
struct Dup : Named {};
struct Effect : Named {};
struct Npc : Named {};
struct Plain : Named {};
struct Step : Named {};
// Registered below under a table that the database does not contain, so the error comes from the
// query and not from the registry.
struct Missing : Named {};
// Left out of RegisterRecords on purpose: lookups of it must fail, so do not add it there.
struct Unregistered : Named {};
// Fails on a row named "second".
struct Picky : Named {
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        // The base has to read first, because the check below looks at the name it fills in.
        Named::Read(row);
        if (name == "second") {
            throw std::runtime_error("cannot read " + name);
        }
    }
};

struct Level : core::configs::IConfigObj {
    std::int32_t id = 0;
    std::int32_t exp = 0;
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        row.ReadRow([this](std::string_view n, const SqlValue& v, SQLiteDataTypes t) {
            if (n == "id")
                id = SqlUtil::SafeGetInt(v, t);
            else if (n == "exp")
                exp = SqlUtil::SafeGetInt(v, t);
        });
    }
};

inline void RegisterRecords() {
    using core::configs::AllCfgs;
    // Tables listed without columns have a single id. The braces name the id columns in order: two
    // for Dup, three for Effect, and asking for more than a table has raises.
    AllCfgs::Register<Item>("ItemConfig");
    AllCfgs::Register<Dup>("DupConfig", {"dupId", "floor"});
    AllCfgs::Register<Effect>("EffectConfig", {"a", "b", "c"});
    AllCfgs::Register<Npc>("NpcConfig");
    AllCfgs::Register<Plain>("PlainConfig");
    AllCfgs::Register<Level>("LevelConfig");
    AllCfgs::Register<Step>("StepConfig");
    AllCfgs::Register<Missing>("MissingConfig");
    // A second type on the table Step uses, so the same rows can be read with and without the
    // failure.
    AllCfgs::Register<Picky>("StepConfig");
}

}  // namespace configtest

/*
 * Copies a result row out of the reader into owned name and value pairs, so the row outlives the
 * statement it came from.
 */
#include "core/configs/ConfigRow.h"

namespace core::configs {

void ConfigRow::Read(const SQLiteWrapper::SQliteDataReader& row) {
    fields_.clear();
    row.ReadRow([this](std::string_view name, const SQLiteWrapper::SqlValue& value,
                       SQLiteWrapper::SQLiteDataTypes) {
        Value v;
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            v = *i;
        } else if (const auto* d = std::get_if<double>(&value)) {
            v = *d;
        } else {
            // The view is copied because its bytes belong to the reader.
            v = std::string(std::get<std::string_view>(value));
        }
        fields_.emplace_back(std::string(name), std::move(v));
    });
}

// Compares names exactly, case included; the first match wins.
const ConfigRow::Value* ConfigRow::Find(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace core::configs

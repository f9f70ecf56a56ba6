#pragma once

#include "SQLiteWrapper/SQliteDataReader.h"

namespace core::configs {

// A configuration record: fills itself from the reader's current row, normally through
// ReadRow and SqlUtil. Record types are default-constructible.
class IConfigObj {
  public:
    virtual ~IConfigObj() = default;
    virtual void Read(const SQLiteWrapper::SQliteDataReader& row) = 0;
};

}  // namespace core::configs

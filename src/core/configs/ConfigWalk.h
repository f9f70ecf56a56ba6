#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include "SQLiteWrapper/SQliteDataReader.h"

namespace core::configs {

// A lazy walk over a query's rows: nothing runs until the first advance, one record is
// refilled per row (callers that keep rows copy them), and the reader goes when the
// rows end or the walk does. A walk kept after its database closed raises "database is
// not open" instead of reading.
template <class T>
class ConfigWalk {
  public:
    using Opener = std::function<SQLiteWrapper::SQliteDataReader()>;

    ConfigWalk() = default;  // yields nothing
    explicit ConfigWalk(Opener open) : open_(std::move(open)) {}

    // The walk's record holding the next row, or null at the end.
    const T* Next() {
        if (finished_) {
            return nullptr;
        }
        if (!record_) {
            if (!open_) {
                finished_ = true;
                return nullptr;
            }
            reader_ = open_();
            record_ = std::make_unique<T>();
        }
        bool row = false;
        try {
            row = reader_.Step();
            if (row) {
                record_->Read(reader_);
            }
        } catch (...) {
            finished_ = true;
            reader_.Dispose();
            throw;
        }
        if (!row) {
            finished_ = true;
            reader_.Dispose();
            return nullptr;
        }
        return record_.get();
    }

    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        iterator(ConfigWalk* walk, const T* current) : walk_(walk), current_(current) {}
        reference operator*() const { return *current_; }
        pointer operator->() const { return current_; }
        iterator& operator++() {
            current_ = walk_->Next();
            return *this;
        }
        bool operator==(const iterator& other) const { return current_ == other.current_; }

      private:
        ConfigWalk* walk_ = nullptr;
        const T* current_ = nullptr;
    };
    iterator begin() { return iterator(this, Next()); }
    iterator end() { return iterator(this, nullptr); }

  private:
    Opener open_;
    SQLiteWrapper::SQliteDataReader reader_;
    std::unique_ptr<T> record_;
    bool finished_ = false;
};

}  // namespace core::configs

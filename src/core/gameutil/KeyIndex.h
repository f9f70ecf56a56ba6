#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace core::gameutil::detail {

// A hash map from keys to non-negative int32 values in one flat array: linear probing,
// at most half full, and deletion by shifting the following entries back, so there are no
// tombstones and a lookup is usually a single cache line. It allocates only when it grows.
template <typename K, typename Hash = std::hash<K>, typename KeyEqual = std::equal_to<K>>
class KeyIndex {
  public:
    static constexpr std::int32_t kAbsent = -1;

    // The value stored for the key, or kAbsent.
    std::int32_t Find(const K& key) const {
        if (count == 0) {
            return kAbsent;
        }
        for (std::size_t i = Home(key);; i = Next(i)) {
            const Entry& e = entries[i];
            if (e.value == kAbsent) {
                return kAbsent;
            }
            if (equal(e.key, key)) {
                return e.value;
            }
        }
    }

    bool Contains(const K& key) const { return Find(key) != kAbsent; }

    // Stores value (>= 0) under key, replacing what was there.
    void Set(const K& key, std::int32_t value) {
        if ((count + 1) * 2 > entries.size()) {
            Grow();
        }
        std::size_t i = Home(key);
        while (entries[i].value != kAbsent && !equal(entries[i].key, key)) {
            i = Next(i);
        }
        if (entries[i].value == kAbsent) {
            ++count;
            entries[i].key = key;
        }
        entries[i].value = value;
    }

    // Removes the key; returns its value, or kAbsent when it was not there.
    std::int32_t Erase(const K& key) {
        if (count == 0) {
            return kAbsent;
        }
        std::size_t hole = Home(key);
        for (;; hole = Next(hole)) {
            if (entries[hole].value == kAbsent) {
                return kAbsent;
            }
            if (equal(entries[hole].key, key)) {
                break;
            }
        }
        const std::int32_t value = entries[hole].value;
        // Pull back each later entry of the run that may live at the hole: one whose home
        // is not cyclically within (hole, j].
        for (std::size_t j = Next(hole); entries[j].value != kAbsent; j = Next(j)) {
            const std::size_t home = Home(entries[j].key);
            const bool homeInRange =
                hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!homeInRange) {
                entries[hole] = std::move(entries[j]);
                hole = j;
            }
        }
        entries[hole] = Entry{};
        --count;
        return value;
    }

    // Empties the index and keeps its capacity.
    void Clear() {
        for (Entry& e : entries) {
            e = Entry{};
        }
        count = 0;
    }

    std::size_t Size() const { return count; }

    // Fibonacci hashing spreads keys that differ in low bits only, like consecutive ids:
    // a key's home slot is the top bits of its hash times kMix.
    static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;

  private:
    struct Entry {
        K key{};
        std::int32_t value = kAbsent;
    };

    std::size_t Home(const K& key) const {
        const std::uint64_t h = static_cast<std::uint64_t>(hash(key)) * kMix;
        return static_cast<std::size_t>(h >> shift);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (entries.size() - 1); }

    void Grow() {
        std::vector<Entry> old = std::move(entries);
        const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
        entries.assign(capacity, Entry{});
        shift = 64 - std::countr_zero(capacity);
        count = 0;
        for (Entry& e : old) {
            if (e.value != kAbsent) {
                std::size_t i = Home(e.key);
                while (entries[i].value != kAbsent) {
                    i = Next(i);
                }
                entries[i] = std::move(e);
                ++count;
            }
        }
    }

    std::vector<Entry> entries;
    std::size_t count = 0;
    int shift = 64;
    [[no_unique_address]] Hash hash;
    [[no_unique_address]] KeyEqual equal;
};

}  // namespace core::gameutil::detail

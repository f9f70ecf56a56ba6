#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gameutil/KeyIndex.h"

namespace core::gameutil::detail {

// A map from unsigned integer keys to non-negative int32 values, for keys handed out in
// increasing order such as ids. A key lives in a ring at key modulo the ring's size, so
// keys made one after another sit side by side and a lookup is one read, with no
// hashing or probing. A key whose place is wanted by a newer one moves to a hash index;
// the ring grows with the number of keys, so only the keys that outlive many newer ones
// end up there. Any keys work; ids are what makes it fast.
template <std::unsigned_integral K>
class SequentialKeyIndex {
  public:
    static constexpr std::int32_t kAbsent = -1;

    // The value stored for the key, or kAbsent.
    std::int32_t Find(const K& key) const {
        if (!ring.empty()) {
            const Entry& e = ring[Place(key)];
            if (e.value != kAbsent && e.key == key) {
                return e.value;
            }
        }
        return displaced.Find(key);
    }

    bool Contains(const K& key) const { return Find(key) != kAbsent; }

    // Stores value (>= 0) under key, replacing what was there.
    void Set(const K& key, std::int32_t value) {
        if (!ring.empty()) {
            Entry& e = ring[Place(key)];
            if (e.value != kAbsent && e.key == key) {
                e.value = value;
                return;
            }
        }
        if (displaced.Contains(key)) {
            displaced.Set(key, value);
            return;
        }
        if (Size() + 1 > ring.size()) {
            Grow();
        }
        Entry& e = ring[Place(key)];
        if (e.value != kAbsent) {
            displaced.Set(e.key, e.value);
            --inRing;
        }
        e = Entry{key, value};
        ++inRing;
    }

    // Removes the key; returns its value, or kAbsent when it was not there.
    std::int32_t Erase(const K& key) {
        if (!ring.empty()) {
            Entry& e = ring[Place(key)];
            if (e.value != kAbsent && e.key == key) {
                const std::int32_t value = e.value;
                e = Entry{};
                --inRing;
                return value;
            }
        }
        return displaced.Erase(key);
    }

    // Empties the index and keeps its capacity.
    void Clear() {
        for (Entry& e : ring) {
            e = Entry{};
        }
        inRing = 0;
        displaced.Clear();
    }

    std::size_t Size() const { return inRing + displaced.Size(); }

  private:
    struct Entry {
        K key{};
        std::int32_t value = kAbsent;
    };

    std::size_t Place(const K& key) const {
        return static_cast<std::size_t>(key) & (ring.size() - 1);
    }

    // Doubles the ring. Two keys that shared no place in the smaller ring share none in
    // the larger, so every ring entry finds its place free.
    void Grow() {
        std::vector<Entry> old = std::move(ring);
        ring.assign(old.empty() ? 64 : old.size() * 2, Entry{});
        for (const Entry& e : old) {
            if (e.value != kAbsent) {
                ring[Place(e.key)] = e;
            }
        }
    }

    std::vector<Entry> ring;  // size a power of two, or empty
    std::size_t inRing = 0;
    KeyIndex<K> displaced;
};

}  // namespace core::gameutil::detail

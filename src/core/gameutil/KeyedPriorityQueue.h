#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/gameutil/HandlePool.h"
#include "core/gameutil/KeyIndex.h"

namespace core::gameutil {

template <typename T>
class KeyedPriorityQueueHeadChangedEventArgs {
  public:
    KeyedPriorityQueueHeadChangedEventArgs(T oldFirstElement, T newFirstElement)
        : oldFirstElement(std::move(oldFirstElement)),
          newFirstElement(std::move(newFirstElement)) {}

    const T& OldFirstElement() const { return oldFirstElement; }
    const T& NewFirstElement() const { return newFirstElement; }

  private:
    T oldFirstElement;
    T newFirstElement;
};

// A binary min-heap of values, each under a unique key, that can drop any entry by key in
// logarithmic time. Values are compared with == to tell whether the head changed, so for
// V = std::shared_ptr "same value" means the same object.
//
// Equal priorities are not served first-in first-out: IsHigher counts "equal" as
// "higher", so a newcomer climbs above ancestors of the same priority.
//
// Index maps keys to the queue's handles; it needs Find, Contains, Set, Erase and Clear
// as detail::KeyIndex has them, and may be swapped for one that knows the keys better.
template <typename K, typename V, typename P, typename Compare = std::less<P>,
          typename Index = detail::KeyIndex<K>>
class KeyedPriorityQueue {
  public:
    using HeadChangedEventArgs = KeyedPriorityQueueHeadChangedEventArgs<V>;

    // Subscribers of the head-changed notification. Handlers are called on a copy of the
    // list, so one may unsubscribe itself (or others) while being called.
    class HeadChangedEvent {
      public:
        using Handler =
            std::function<void(KeyedPriorityQueue& sender, const HeadChangedEventArgs&)>;
        using Token = std::uint64_t;

        Token Subscribe(Handler handler) {
            subscribers.emplace_back(++lastToken, std::move(handler));
            return lastToken;
        }
        bool Unsubscribe(Token token) {
            for (auto it = subscribers.begin(); it != subscribers.end(); ++it) {
                if (it->first == token) {
                    subscribers.erase(it);
                    return true;
                }
            }
            return false;
        }
        bool HasSubscribers() const { return !subscribers.empty(); }

      private:
        friend class KeyedPriorityQueue;
        void Raise(KeyedPriorityQueue& sender, const HeadChangedEventArgs& args) const {
            const auto snapshot = subscribers;
            for (const auto& [token, handler] : snapshot) {
                handler(sender, args);
            }
        }

        std::vector<std::pair<Token, Handler>> subscribers;
        Token lastToken = 0;
    };

    explicit KeyedPriorityQueue(Compare comparer = Compare())
        : priorityComparer(std::move(comparer)) {
        // Slot 0 stays empty, so the parent of slot i is i / 2.
        heap.emplace_back();
    }
    virtual ~KeyedPriorityQueue() = default;
    KeyedPriorityQueue(const KeyedPriorityQueue&) = delete;
    KeyedPriorityQueue& operator=(const KeyedPriorityQueue&) = delete;

    HeadChangedEvent FirstElementChanged;

    void Enqueue(const K& key, V value, const P& priority) {
        if (index.Contains(key)) {
            Remove(key);
        }
        // Values are copied for the event only when someone listens: copying a shared
        // value touches its reference count, a cache miss on a busy queue.
        const bool heard = FirstElementChanged.HasSubscribers();
        const V oldHead = heard ? PeekValue() : V{};
        const std::int32_t handle = Admit(key, std::move(value));
        ++size;
        if (static_cast<std::size_t>(size) == heap.size()) {
            heap.emplace_back();
        }
        const std::int32_t slot = SiftUp(size, priority);
        Place(slot, Entry{priority, handle});
        if (heard && !Same(PeekValue(), oldHead)) {
            RaiseHeadChangedEvent(oldHead, PeekValue());
        }
    }

    V Dequeue() {
        V result{};
        if (size > 0) {
            result = DequeueImpl();
        }
        if (FirstElementChanged.HasSubscribers()) {
            RaiseHeadChangedEvent(V{}, PeekValue());
        }
        return result;
    }

    V Peek() const { return PeekValue(); }
    // The head's value and priority without copying them; V{} and P{} when the queue is
    // empty.
    const V& PeekValue() const { return size > 0 ? items[heap[1].handle].value : none.value; }
    const P& PeekPriority() const { return heap[size > 0 ? 1 : 0].priority; }

    V Remove(const K& key) {
        if (size < 1) {
            return V{};
        }
        const bool heard = FirstElementChanged.HasSubscribers();
        const V oldHead = heard ? PeekValue() : V{};
        const std::int32_t handle = index.Find(key);
        if (handle == Index::kAbsent) {
            return V{};
        }
        const std::int32_t i = slotOf[handle];
        // The key leaves the index before anyone hears about it, so a subscriber that
        // touches the queue sees a consistent one.
        V result = Release(handle);
        Entry last = std::move(heap[size]);
        heap[size] = Entry{};
        --size;
        if (i <= size) {
            if (i > 1 && IsHigher(last.priority, heap[i / 2].priority)) {
                const std::int32_t slot = SiftUp(i, last.priority);
                Place(slot, std::move(last));
            } else {
                Place(i, std::move(last));
                Heapify(i);
            }
        }
        if (heard) {
            RaiseHeadChangedEvent(oldHead, PeekValue());
        }
        return result;
    }

    // The first value in heap pre-order, among entries not later than `priority`, for
    // which `match` holds; V{} when there is none.
    template <typename Match>
    V FindByPriority(const P& priority, Match&& match) const {
        if (size <= 0) {
            return V{};
        }
        const std::int32_t slot = Search(priority, 1, match);
        return slot > 0 ? items[heap[slot].handle].value : V{};
    }

    void Clear() {
        heap.resize(1);
        index.Clear();
        items.clear();
        slotOf.clear();
        handles.Clear();
        size = 0;
    }

    // Empties the queue like Clear and hands over its values, in heap order, so the
    // caller decides where they are destroyed.
    std::vector<V> TakeAll() {
        std::vector<V> values;
        values.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 1; i <= size; ++i) {
            values.push_back(std::move(items[heap[i].handle].value));
        }
        Clear();
        return values;
    }

    std::int32_t Count() const { return size; }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 1; i <= size; ++i) {
            keys.push_back(items[heap[i].handle].key);
        }
        return keys;
    }

    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 1; i <= size; ++i) {
            values.push_back(items[heap[i].handle].value);
        }
        return values;
    }

    // True when p1 is ordered before p2 or equal to it. Every ordering decision of the
    // queue goes through here.
    virtual bool IsHigher(const P& p1, const P& p2) const { return !priorityComparer(p2, p1); }

  private:
    // The heap holds only what ordering needs, so sifting moves small entries through
    // one dense array; key and value stay put under the entry's handle.
    struct Entry {
        P priority{};
        std::int32_t handle = -1;
    };
    struct Item {
        K key{};
        V value{};
    };

    // Moves parents down while `priority` beats them, starting at slot i; returns the
    // slot left free for the entry being placed.
    std::int32_t SiftUp(std::int32_t i, const P& priority) {
        while (i > 1) {
            const std::int32_t parent = i / 2;
            if (!IsHigher(priority, heap[parent].priority)) {
                break;
            }
            Place(i, std::move(heap[parent]));
            i = parent;
        }
        return i;
    }

    // Sinks the entry at slot i below every entry on its path that IsHigher than it, the
    // path following at each level the child that would win (of two with equal priority
    // the right one). The hole goes down that path to a leaf first, then the entry climbs
    // back to its place: one comparison per level instead of two, with the entry ending
    // where sinking it level by level would have put it.
    void Heapify(std::int32_t i) {
        if (2 * i > size) {
            return;
        }
        Entry sinking = std::move(heap[i]);
        std::int32_t hole = i;
        for (std::int32_t child = 2 * hole; child <= size; child = 2 * hole) {
            if (child < size && IsHigher(heap[child + 1].priority, heap[child].priority)) {
                ++child;
            }
            Place(hole, std::move(heap[child]));
            hole = child;
        }
        while (hole > i && !IsHigher(heap[hole / 2].priority, sinking.priority)) {
            Place(hole, std::move(heap[hole / 2]));
            hole /= 2;
        }
        Place(hole, std::move(sinking));
    }

    // Puts an entry into slot i and records the slot under the entry's handle.
    void Place(std::int32_t i, Entry&& entry) {
        slotOf[entry.handle] = i;
        heap[i] = std::move(entry);
    }

    template <typename Match>
    std::int32_t Search(const P& priority, std::int32_t i, Match& match) const {
        if (!IsHigher(heap[i].priority, priority)) {
            return 0;
        }
        if (match(items[heap[i].handle].value)) {
            return i;
        }
        std::int32_t found = 0;
        if (2 * i <= size) {
            found = Search(priority, 2 * i, match);
        }
        if (found == 0 && 2 * i + 1 <= size) {
            found = Search(priority, 2 * i + 1, match);
        }
        return found;
    }

    V DequeueImpl() {
        V result = Release(heap[1].handle);
        if (size > 1) {
            Place(1, std::move(heap[size]));
        }
        heap[size] = Entry{};
        --size;
        Heapify(1);
        // The next two dequeues take their items from among the top three slots; items
        // sit in a large array, so start loading them while the caller handles this one.
        for (std::int32_t i = 1; i <= 3 && i <= size; ++i) {
            const Item* item = &items[static_cast<std::size_t>(heap[i].handle)];
            __builtin_prefetch(item);
            __builtin_prefetch(reinterpret_cast<const char*>(item) + sizeof(Item) - 1);
        }
        return result;
    }

    // Values without == count as different every time.
    static bool Same(const V& a, const V& b) {
        if constexpr (std::equality_comparable<V>) {
            return a == b;
        } else {
            return false;
        }
    }

    void RaiseHeadChangedEvent(const V& oldHead, const V& newHead) {
        if (Same(oldHead, newHead) || !FirstElementChanged.HasSubscribers()) {
            return;
        }
        FirstElementChanged.Raise(*this, HeadChangedEventArgs(oldHead, newHead));
    }

    // Stores key and value under a free handle, indexes the key, and returns the handle.
    std::int32_t Admit(const K& key, V&& value) {
        const std::int32_t handle = handles.Take();
        if (static_cast<std::size_t>(handle) == items.size()) {
            items.push_back(Item{key, std::move(value)});
            slotOf.push_back(0);
        } else {
            items[static_cast<std::size_t>(handle)] = Item{key, std::move(value)};
        }
        index.Set(key, handle);
        return handle;
    }

    // Takes the value out from under the handle, forgets its key and frees the handle.
    V Release(std::int32_t handle) {
        Item& item = items[static_cast<std::size_t>(handle)];
        V value = std::move(item.value);
        item.value = V{};
        index.Erase(item.key);
        item.key = K{};
        handles.Give(handle);
        return value;
    }

    Compare priorityComparer;
    std::vector<Entry> heap;
    // The slot of a key is found in two steps, index[key] giving a handle and
    // slotOf[handle] the slot, so that moving an entry writes to a small dense array
    // rather than hashing its key or touching a scattered index entry.
    Index index;
    std::vector<std::int32_t> slotOf;
    std::vector<Item> items;  // per handle
    detail::HandlePool handles;
    std::int32_t size = 0;
    Item none{};  // what an empty queue peeks at
};

}  // namespace core::gameutil

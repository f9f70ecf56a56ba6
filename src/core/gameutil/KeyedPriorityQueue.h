#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core::gameutil {

template <typename K, typename V, typename P>
struct HeapNode {
    K Key{};
    V Value{};
    P Priority{};
};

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
template <typename K, typename V, typename P, typename Compare = std::less<P>>
class KeyedPriorityQueue {
  public:
    using Node = HeapNode<K, V, P>;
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
        heap.push_back(placeHolder);
    }
    virtual ~KeyedPriorityQueue() = default;
    KeyedPriorityQueue(const KeyedPriorityQueue&) = delete;
    KeyedPriorityQueue& operator=(const KeyedPriorityQueue&) = delete;

    HeadChangedEvent FirstElementChanged;

    void Enqueue(const K& key, V value, const P& priority) {
        if (map.contains(key)) {
            Remove(key);
        }
        const V oldHead = size > 0 ? heap[1].Value : V{};
        ++size;
        if (static_cast<std::size_t>(size) == heap.size()) {
            heap.push_back(placeHolder);
        }
        const std::int32_t slot = SiftUp(size, priority);
        heap[slot] = Node{key, std::move(value), priority};
        SetSlot(key, slot);
        if (!(heap[1].Value == oldHead)) {
            RaiseHeadChangedEvent(oldHead, heap[1].Value);
        }
    }

    V Dequeue() {
        V result{};
        V newHead{};
        if (size > 0) {
            result = DequeueImpl();
            if (size > 0) {
                newHead = heap[1].Value;
            }
        }
        RaiseHeadChangedEvent(V{}, newHead);
        return result;
    }

    V Peek() const { return size > 0 ? heap[1].Value : V{}; }

    V Remove(const K& key) {
        if (size < 1) {
            return V{};
        }
        const V oldHead = heap[1].Value;
        const auto found = map.find(key);
        if (found == map.end()) {
            return V{};
        }
        const std::int32_t i = found->second;
        V result = std::move(heap[i].Value);
        Swap(i, size);
        heap[size] = placeHolder;
        --size;
        // The key leaves the map before anyone hears about it, so a subscriber that
        // touches the queue sees a consistent one.
        EraseSlot(key);
        if (i <= size) {
            if (i > 1 && IsHigher(heap[i].Priority, heap[i / 2].Priority)) {
                Node moved = std::move(heap[i]);
                const std::int32_t slot = SiftUp(i, moved.Priority);
                heap[slot] = std::move(moved);
                map[heap[slot].Key] = slot;
            } else {
                Heapify(i);
            }
        }
        const V newHead = size > 0 ? heap[1].Value : V{};
        if (!(oldHead == newHead)) {
            RaiseHeadChangedEvent(oldHead, newHead);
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
        return slot > 0 ? heap[slot].Value : V{};
    }

    void Clear() {
        heap.resize(1);
        heap[0] = placeHolder;
        map.clear();
        size = 0;
    }

    std::int32_t Count() const { return size; }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 1; i <= size; ++i) {
            keys.push_back(heap[i].Key);
        }
        return keys;
    }

    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(static_cast<std::size_t>(size));
        for (std::int32_t i = 1; i <= size; ++i) {
            values.push_back(heap[i].Value);
        }
        return values;
    }

    // True when p1 is ordered before p2 or equal to it. Every ordering decision of the
    // queue goes through here.
    virtual bool IsHigher(const P& p1, const P& p2) const { return !priorityComparer(p2, p1); }

  private:
    // Moves parents down while `priority` beats them, starting at slot i; returns the
    // slot left free for the node being placed.
    std::int32_t SiftUp(std::int32_t i, const P& priority) {
        while (i > 1) {
            const std::int32_t parent = i / 2;
            if (!IsHigher(priority, heap[parent].Priority)) {
                break;
            }
            heap[i] = std::move(heap[parent]);
            map[heap[i].Key] = i;
            i = parent;
        }
        return i;
    }

    void Heapify(std::int32_t i) {
        for (;;) {
            std::int32_t best = i;
            const std::int32_t l = 2 * i;
            const std::int32_t r = 2 * i + 1;
            if (l <= size && IsHigher(heap[l].Priority, heap[i].Priority)) {
                best = l;
            }
            if (r <= size && IsHigher(heap[r].Priority, heap[best].Priority)) {
                best = r;
            }
            if (best == i) {
                return;
            }
            Swap(i, best);
            i = best;
        }
    }

    void Swap(std::int32_t i, std::int32_t j) {
        std::swap(heap[i], heap[j]);
        map[heap[i].Key] = i;
        map[heap[j].Key] = j;
    }

    template <typename Match>
    std::int32_t Search(const P& priority, std::int32_t i, Match& match) const {
        if (!IsHigher(heap[i].Priority, priority)) {
            return 0;
        }
        if (match(heap[i].Value)) {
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
        V result = std::move(heap[1].Value);
        EraseSlot(heap[1].Key);
        if (size > 1) {
            heap[1] = std::move(heap[size]);
        }
        heap[size] = placeHolder;
        --size;
        if (size > 0) {
            map[heap[1].Key] = 1;
        }
        Heapify(1);
        return result;
    }

    void RaiseHeadChangedEvent(const V& oldHead, const V& newHead) {
        if (oldHead == newHead || !FirstElementChanged.HasSubscribers()) {
            return;
        }
        FirstElementChanged.Raise(*this, HeadChangedEventArgs(oldHead, newHead));
    }

    // A removed key's map node is kept for the next new key: a timer that is dequeued
    // and re-armed every frame then costs no allocation.
    void EraseSlot(const K& key) {
        auto node = map.extract(key);
        if (!node.empty()) {
            spareNode = std::move(node);
        }
    }

    void SetSlot(const K& key, std::int32_t slot) {
        if (spareNode.empty()) {
            map[key] = slot;
            return;
        }
        spareNode.key() = key;
        spareNode.mapped() = slot;
        map.insert(std::move(spareNode));
    }

    Node placeHolder{};
    std::vector<Node> heap;
    Compare priorityComparer;
    std::unordered_map<K, std::int32_t> map;
    typename std::unordered_map<K, std::int32_t>::node_type spareNode;
    std::int32_t size = 0;
};

}  // namespace core::gameutil

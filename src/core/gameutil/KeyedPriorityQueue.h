#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/gameutil/KeyIndex.h"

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
        handleAt.push_back(kNoHandle);
    }
    virtual ~KeyedPriorityQueue() = default;
    KeyedPriorityQueue(const KeyedPriorityQueue&) = delete;
    KeyedPriorityQueue& operator=(const KeyedPriorityQueue&) = delete;

    HeadChangedEvent FirstElementChanged;

    void Enqueue(const K& key, V value, const P& priority) {
        if (map.Contains(key)) {
            Remove(key);
        }
        // Values are copied for the event only when someone listens: copying a shared
        // value touches its reference count, a cache miss on a busy queue.
        const bool heard = FirstElementChanged.HasSubscribers();
        const V oldHead = heard && size > 0 ? heap[1].Value : V{};
        ++size;
        if (static_cast<std::size_t>(size) == heap.size()) {
            heap.push_back(placeHolder);
            handleAt.push_back(kNoHandle);
        }
        const std::int32_t handle = InsertKey(key);
        const std::int32_t slot = SiftUp(size, priority);
        Place(slot, Node{key, std::move(value), priority}, handle);
        if (heard && !(heap[1].Value == oldHead)) {
            RaiseHeadChangedEvent(oldHead, heap[1].Value);
        }
    }

    V Dequeue() {
        V result{};
        if (size > 0) {
            result = DequeueImpl();
        }
        if (FirstElementChanged.HasSubscribers()) {
            RaiseHeadChangedEvent(V{}, size > 0 ? heap[1].Value : V{});
        }
        return result;
    }

    V Peek() const { return size > 0 ? heap[1].Value : V{}; }
    // The head node without copying its value; placeHolder when the queue is empty.
    const Node& PeekNode() const { return heap[size > 0 ? 1 : 0]; }

    V Remove(const K& key) {
        if (size < 1) {
            return V{};
        }
        const bool heard = FirstElementChanged.HasSubscribers();
        const V oldHead = heard ? heap[1].Value : V{};
        const std::int32_t handle = map.Find(key);
        if (handle == KeyIndex::kAbsent) {
            return V{};
        }
        const std::int32_t i = slotOf[handle];
        V result = std::move(heap[i].Value);
        Swap(i, size);
        heap[size] = placeHolder;
        handleAt[size] = kNoHandle;
        --size;
        // The key leaves the map before anyone hears about it, so a subscriber that
        // touches the queue sees a consistent one.
        EraseKey(key);
        if (i <= size) {
            if (i > 1 && IsHigher(heap[i].Priority, heap[i / 2].Priority)) {
                Node moved = std::move(heap[i]);
                const std::int32_t movedHandle = handleAt[i];
                const std::int32_t slot = SiftUp(i, moved.Priority);
                Place(slot, std::move(moved), movedHandle);
            } else {
                Heapify(i);
            }
        }
        if (heard) {
            RaiseHeadChangedEvent(oldHead, size > 0 ? heap[1].Value : V{});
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
        handleAt.resize(1);
        map.Clear();
        slotOf.clear();
        freeHandles.clear();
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
            Place(i, std::move(heap[parent]), handleAt[parent]);
            i = parent;
        }
        return i;
    }

    // Sinks the node at slot i. Rather than swapping at every level, the winning child
    // moves up into the hole and the node is placed once at the end; the comparisons are
    // those of a swap at each level.
    void Heapify(std::int32_t i) {
        std::int32_t best = BestChild(i, heap[i].Priority);
        if (best == i) {
            return;
        }
        Node sinking = std::move(heap[i]);
        const std::int32_t handle = handleAt[i];
        do {
            Place(i, std::move(heap[best]), handleAt[best]);
            i = best;
            best = BestChild(i, sinking.Priority);
        } while (best != i);
        Place(i, std::move(sinking), handle);
    }

    // The child of slot i that should rise above a node of `priority` sitting at i (of two
    // candidates with equal priority the right one), or i when neither should.
    std::int32_t BestChild(std::int32_t i, const P& priority) const {
        std::int32_t best = i;
        const std::int32_t l = 2 * i;
        const std::int32_t r = 2 * i + 1;
        if (l <= size && IsHigher(heap[l].Priority, priority)) {
            best = l;
        }
        if (r <= size && IsHigher(heap[r].Priority, best == i ? priority : heap[best].Priority)) {
            best = r;
        }
        return best;
    }

    void Swap(std::int32_t i, std::int32_t j) {
        std::swap(heap[i], heap[j]);
        std::swap(handleAt[i], handleAt[j]);
        slotOf[handleAt[i]] = i;
        slotOf[handleAt[j]] = j;
    }

    // Puts a node into slot i and records the slot under the node's handle.
    void Place(std::int32_t i, Node&& node, std::int32_t handle) {
        heap[i] = std::move(node);
        handleAt[i] = handle;
        slotOf[handle] = i;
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
        EraseKey(heap[1].Key);
        if (size > 1) {
            Place(1, std::move(heap[size]), handleAt[size]);
        }
        heap[size] = placeHolder;
        handleAt[size] = kNoHandle;
        --size;
        Heapify(1);
        return result;
    }

    void RaiseHeadChangedEvent(const V& oldHead, const V& newHead) {
        if (oldHead == newHead || !FirstElementChanged.HasSubscribers()) {
            return;
        }
        FirstElementChanged.Raise(*this, HeadChangedEventArgs(oldHead, newHead));
    }

    // Adds the key to the map under a free handle and returns the handle.
    std::int32_t InsertKey(const K& key) {
        std::int32_t handle = 0;
        if (freeHandles.empty()) {
            handle = static_cast<std::int32_t>(slotOf.size());
            slotOf.push_back(0);
        } else {
            handle = freeHandles.back();
            freeHandles.pop_back();
        }
        map.Set(key, handle);
        return handle;
    }

    void EraseKey(const K& key) { freeHandles.push_back(map.Erase(key)); }

    static constexpr std::int32_t kNoHandle = -1;

    Node placeHolder{};
    std::vector<Node> heap;
    Compare priorityComparer;
    // The slot of a key is found in two steps, map[key] giving a handle and slotOf[handle]
    // the slot, so that moving a node writes to a small dense array rather than hashing
    // its key or touching a scattered map entry.
    using KeyIndex = detail::KeyIndex<K>;
    KeyIndex map;
    std::vector<std::int32_t> slotOf;
    std::vector<std::int32_t> handleAt;  // per heap slot; kNoHandle past `size`
    std::vector<std::int32_t> freeHandles;
    std::int32_t size = 0;
};

}  // namespace core::gameutil

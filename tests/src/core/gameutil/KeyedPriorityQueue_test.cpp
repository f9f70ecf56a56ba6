#include "core/gameutil/KeyedPriorityQueue.h"

#include "core/gameutil/HandlePool.h"
#include "core/gameutil/SequentialKeyIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace core::gameutil {
namespace {

using IntQueue = KeyedPriorityQueue<int, int, int>;
using Event = std::pair<int, int>;  // old head, new head

// Every event the queue raises, as (old head, new head).
class EventLog {
  public:
    explicit EventLog(IntQueue& queue) {
        queue.FirstElementChanged.Subscribe(
            [this, &queue](IntQueue& sender, const IntQueue::HeadChangedEventArgs& args) {
                EXPECT_EQ(&sender, &queue);
                events.emplace_back(args.OldFirstElement(), args.NewFirstElement());
            });
    }
    std::vector<Event> Take() { return std::exchange(events, {}); }

  private:
    std::vector<Event> events;
};

struct RandomRun {
    const char* name;
    int keys;        // keys are drawn from [0, keys)
    int steps;       // operations
    int checkEvery;  // steps between full walks of the heap
};

void PrintTo(const RandomRun& r, std::ostream* os) {
    *os << r.name;
}

// Random operations against a plain map of key -> (value, priority). Checks the heap
// order through Keys(), every returned value, and that an event is raised exactly when
// the head changes.
template <typename Queue>
void RunRandomly(const RandomRun& run) {
    using Key = typename decltype(std::declval<Queue&>().Keys())::value_type;
    Queue queue;
    std::vector<Event> events;
    queue.FirstElementChanged.Subscribe(
        [&](Queue&, const typename Queue::HeadChangedEventArgs& args) {
            events.emplace_back(args.OldFirstElement(), args.NewFirstElement());
        });
    std::map<Key, std::pair<int, int>> model;
    std::mt19937 random(20240601);
    int nextValue = 1;  // 0 is the "no value" of an int queue

    const auto priorityOf = [&](Key key) { return model.at(key).second; };
    const auto check = [&] {
        ASSERT_EQ(queue.Count(), static_cast<int>(model.size()));
        const auto keys = queue.Keys();
        const auto values = queue.Values();
        ASSERT_EQ(keys.size(), model.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_EQ(values[i], model.at(keys[i]).first);
            const std::size_t slot = i + 1;
            if (slot > 1) {
                ASSERT_LE(priorityOf(keys[slot / 2 - 1]), priorityOf(keys[i])) << "slot " << slot;
            }
        }
    };

    for (int step = 0; step < run.steps; ++step) {
        const int before = queue.Peek();
        const auto key = static_cast<Key>(random() % static_cast<unsigned>(run.keys));
        bool emptiedByDequeue = false;
        switch (random() % 4) {
            case 0:
            case 1: {
                const int priority = static_cast<int>(random() % 16);
                queue.Enqueue(key, nextValue, priority);
                model[key] = {nextValue, priority};
                ++nextValue;
                break;
            }
            case 2: {
                const auto found = model.find(key);
                const int expected = found == model.end() ? 0 : found->second.first;
                ASSERT_EQ(queue.Remove(key), expected);
                if (found != model.end()) {
                    model.erase(found);
                }
                break;
            }
            default: {
                const int value = queue.Dequeue();
                if (model.empty()) {
                    ASSERT_EQ(value, 0);
                    break;
                }
                const auto entry = std::find_if(model.begin(), model.end(), [&](const auto& e) {
                    return e.second.first == value;
                });
                ASSERT_NE(entry, model.end());
                for (const auto& [k, vp] : model) {
                    ASSERT_LE(entry->second.second, vp.second);
                }
                model.erase(entry);
                emptiedByDequeue = model.empty();
                break;
            }
        }
        if (step % run.checkEvery == 0) {
            check();
        }
        const int after = queue.Peek();
        if (before == after || emptiedByDequeue) {
            ASSERT_TRUE(events.empty()) << "step " << step;
        } else {
            ASSERT_FALSE(events.empty()) << "step " << step;
            ASSERT_EQ(events.back().second, after);
        }
        events.clear();
    }
}

class KeyedPriorityQueueRandomTest : public ::testing::TestWithParam<RandomRun> {};

TEST_P(KeyedPriorityQueueRandomTest, KeepsHeapOrderAndKeyIndex) {
    RunRandomly<IntQueue>(GetParam());
}

// The queue the timers use: unsigned keys placed by their value instead of hashed.
TEST_P(KeyedPriorityQueueRandomTest, KeepsHeapOrderAndKeyIndexWithSequentialKeyIndex) {
    RunRandomly<KeyedPriorityQueue<std::uint32_t, int, int, std::less<int>,
                                   detail::SequentialKeyIndex<std::uint32_t>>>(GetParam());
}

// Few keys, so entries are replaced and removed often; many keys, so the key index grows
// through several sizes while the heap is deep.
INSTANTIATE_TEST_SUITE_P(Runs, KeyedPriorityQueueRandomTest,
                         ::testing::Values(RandomRun{"FewKeys", 48, 4000, 1},
                                           RandomRun{"ManyKeys", 6000, 12000, 97}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hash value whose home is the last slot at every table size: h * kMix == -1 modulo
// 2^64, with the inverse of kMix found by Newton's iteration.
constexpr std::uint64_t LastSlotHash() {
    constexpr std::uint64_t mix = detail::KeyIndex<int>::kMix;
    std::uint64_t inverse = mix;
    for (int i = 0; i < 6; ++i) {
        inverse *= 2 - mix * inverse;
    }
    return 0 - inverse;
}

// Even keys all start at the last slot, so their run wraps around the end of the table
// into the homes of the odd keys: what deletion by shifting back has to get right.
struct WrappingHash {
    std::size_t operator()(int key) const {
        return key % 2 == 0 ? static_cast<std::size_t>(LastSlotHash())
                            : static_cast<std::size_t>(key % 3);
    }
};

template <typename Index>
void CheckAgainstAMap(Index& index) {
    std::map<int, int> model;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const int key = static_cast<int>(random() % 200);
        if (random() % 3 == 0) {
            const auto found = model.find(key);
            ASSERT_EQ(index.Erase(key), found == model.end() ? -1 : found->second);
            if (found != model.end()) {
                model.erase(found);
            }
        } else {
            const int value = static_cast<int>(random() % 1000);
            index.Set(key, value);
            model[key] = value;
        }
        ASSERT_EQ(index.Size(), model.size());
        for (int k = step % 7; k < 200; k += 7) {
            const auto found = model.find(k);
            ASSERT_EQ(index.Find(k), found == model.end() ? -1 : found->second) << "step " << step;
        }
    }
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(3), -1);
    index.Set(3, 9);
    EXPECT_EQ(index.Find(3), 9);
}

TEST(KeyIndexTest, MatchesAMapWhenRunsWrapAroundTheTable) {
    detail::KeyIndex<int, WrappingHash> index;
    CheckAgainstAMap(index);
}

// Random keys of a small range want the same ring places all the time, so keys keep
// moving from the ring to the hash index behind it.
TEST(SequentialKeyIndexTest, MatchesAMapForKeysInAnyOrder) {
    detail::SequentialKeyIndex<unsigned> index;
    CheckAgainstAMap(index);
}

// Ids as the timers make them, each the next one: most die young, every hundredth lives
// on while thousands of newer ones come and go, and the live ones pile up so the ring
// grows under them.
TEST(SequentialKeyIndexTest, FindsLongLivedIdsAmongManyYoungerOnes) {
    detail::SequentialKeyIndex<std::uint32_t> index;
    std::map<std::uint32_t, int> model;
    for (std::uint32_t id = 1; id <= 60000; ++id) {
        index.Set(id, static_cast<int>(id % 1000));
        model[id] = static_cast<int>(id % 1000);
        const std::uint32_t young = id - 5;
        if (id > 5 && young % 100 != 0) {
            ASSERT_EQ(index.Erase(young), model.at(young)) << young;
            model.erase(young);
        }
        if (id % 997 == 0) {
            ASSERT_EQ(index.Size(), model.size());
            for (std::uint32_t probe = id % 7 + 1; probe <= id; probe += 7) {
                const auto found = model.find(probe);
                ASSERT_EQ(index.Find(probe), found == model.end() ? -1 : found->second)
                    << "id " << probe << " after " << id;
            }
        }
    }
}

// After releases in any order the pool hands the freed handles back lowest first, then
// makes new ones past the highest it ever made.
TEST(HandlePoolTest, TakesTheLowestFreeHandle) {
    detail::HandlePool pool;
    for (std::int32_t h = 0; h < 300; ++h) {
        ASSERT_EQ(pool.Take(), h);
    }
    const std::vector<std::int32_t> given{299, 5, 130, 64, 0, 63, 200};
    for (const std::int32_t h : given) {
        pool.Give(h);
    }
    std::vector<std::int32_t> taken;
    for (std::size_t i = 0; i < given.size() + 2; ++i) {
        taken.push_back(pool.Take());
    }
    EXPECT_EQ(taken, (std::vector<std::int32_t>{0, 5, 63, 64, 130, 200, 299, 300, 301}));
    EXPECT_EQ(pool.Limit(), 302);
    pool.Clear();
    EXPECT_EQ(pool.Take(), 0);
}

struct HeadEventCase {
    const char* name;
    std::vector<std::pair<int, int>> seed;  // (key, priority); the value is key * 10
    std::function<void(IntQueue&)> act;
    std::vector<Event> expected;
};
void PrintTo(const HeadEventCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyedPriorityQueueHeadEventTest : public ::testing::TestWithParam<HeadEventCase> {};

TEST_P(KeyedPriorityQueueHeadEventTest, RaisesOldAndNewHead) {
    const HeadEventCase& c = GetParam();
    IntQueue queue;
    for (const auto& [key, priority] : c.seed) {
        queue.Enqueue(key, key * 10, priority);
    }
    EventLog log(queue);
    c.act(queue);
    EXPECT_EQ(log.Take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyedPriorityQueueHeadEventTest,
    ::testing::Values(
        HeadEventCase{"EnqueueIntoEmpty", {}, [](IntQueue& q) { q.Enqueue(1, 10, 5); }, {{0, 10}}},
        HeadEventCase{"EnqueueLater", {{1, 5}}, [](IntQueue& q) { q.Enqueue(2, 20, 9); }, {}},
        HeadEventCase{
            "EnqueueEarlier", {{1, 5}}, [](IntQueue& q) { q.Enqueue(2, 20, 1); }, {{10, 20}}},
        HeadEventCase{
            "RemoveHead", {{1, 1}, {2, 2}, {3, 3}}, [](IntQueue& q) { q.Remove(1); }, {{10, 20}}},
        HeadEventCase{"RemoveOther", {{1, 1}, {2, 2}}, [](IntQueue& q) { q.Remove(2); }, {}},
        HeadEventCase{"RemoveLast", {{1, 1}}, [](IntQueue& q) { q.Remove(1); }, {{10, 0}}},
        HeadEventCase{"RemoveAbsent", {{1, 1}}, [](IntQueue& q) { q.Remove(7); }, {}},
        HeadEventCase{"DequeueReportsEmptyOldHead",
                      {{1, 1}, {2, 2}},
                      [](IntQueue& q) { q.Dequeue(); },
                      {{0, 20}}},
        HeadEventCase{"DequeueLastIsSilent", {{1, 1}}, [](IntQueue& q) { q.Dequeue(); }, {}},
        HeadEventCase{"DequeueEmptyIsSilent", {}, [](IntQueue& q) { q.Dequeue(); }, {}},
        // Replacing the head's key removes it first, then inserts the new entry.
        HeadEventCase{"ReplaceHeadWithLaterPriority",
                      {{1, 1}, {2, 2}},
                      [](IntQueue& q) { q.Enqueue(1, 11, 9); },
                      {{10, 20}}},
        HeadEventCase{"ReplaceHeadKeepingItFirst",
                      {{1, 1}, {2, 2}},
                      [](IntQueue& q) { q.Enqueue(1, 11, 0); },
                      {{10, 20}, {20, 11}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyedPriorityQueueTest, HeadChangeComparesSharedValuesByObject) {
    using Queue = KeyedPriorityQueue<int, std::shared_ptr<std::string>, int>;
    Queue queue;
    const auto first = std::make_shared<std::string>("same text");
    const auto twin = std::make_shared<std::string>("same text");
    queue.Enqueue(1, first, 5);
    std::vector<std::pair<std::shared_ptr<std::string>, std::shared_ptr<std::string>>> events;
    queue.FirstElementChanged.Subscribe([&](Queue&, const Queue::HeadChangedEventArgs& args) {
        events.emplace_back(args.OldFirstElement(), args.NewFirstElement());
    });

    queue.Enqueue(2, twin, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, first);
    EXPECT_EQ(events[0].second, twin);

    // Re-enqueueing the head object under another key leaves the same object on top.
    events.clear();
    queue.Enqueue(3, twin, 0);
    EXPECT_TRUE(events.empty());
}

TEST(KeyedPriorityQueueTest, HandlersMayUnsubscribeWhileBeingCalled) {
    IntQueue queue;
    int calls = 0;
    IntQueue::HeadChangedEvent::Token token = 0;
    token = queue.FirstElementChanged.Subscribe([&](IntQueue& sender, const auto&) {
        ++calls;
        EXPECT_TRUE(sender.FirstElementChanged.Unsubscribe(token));
    });
    queue.Enqueue(1, 10, 5);
    queue.Enqueue(2, 20, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(queue.FirstElementChanged.Unsubscribe(token));
}

TEST(KeyedPriorityQueueTest, HandlerThatRemovesTheSameKeyAgainSeesAConsistentQueue) {
    IntQueue queue;
    queue.Enqueue(1, 10, 1);
    queue.Enqueue(2, 20, 2);
    int nested = -1;
    queue.FirstElementChanged.Subscribe([&](IntQueue& sender, const auto&) {
        if (nested == -1) {
            nested = sender.Remove(1);
        }
    });
    EXPECT_EQ(queue.Remove(1), 10);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Keys(), std::vector<int>{2});
}

// Equal priorities are not first-in first-out: a newcomer climbs above its equal parent,
// and when sifting down the right child wins a tie.
TEST(KeyedPriorityQueueTest, EqualPrioritiesFollowTheHeapNotArrival) {
    IntQueue queue;
    for (int key = 1; key <= 4; ++key) {
        queue.Enqueue(key, key * 10, 7);
    }
    EXPECT_EQ(queue.Keys(), (std::vector<int>{4, 3, 2, 1}));
    std::vector<int> order;
    while (queue.Count() > 0) {
        order.push_back(queue.Dequeue());
    }
    // After 4 leaves, 1 moves to the top and sinks below its right child 2.
    EXPECT_EQ(order, (std::vector<int>{40, 20, 30, 10}));
}

TEST(KeyedPriorityQueueTest, EnqueueWithPresentKeyForgetsTheOldEntry) {
    IntQueue queue;
    queue.Enqueue(1, 10, 1);
    queue.Enqueue(2, 20, 5);
    queue.Enqueue(1, 11, 9);
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.Dequeue(), 20);
    EXPECT_EQ(queue.Dequeue(), 11);
    EXPECT_EQ(queue.Dequeue(), 0);
}

TEST(KeyedPriorityQueueTest, ClearLeavesAQueueThatWorksLikeANewOne) {
    IntQueue queue;
    for (int key = 1; key <= 9; ++key) {
        queue.Enqueue(key, key * 10, 10 - key);
    }
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.Peek(), 0);
    EXPECT_EQ(queue.Remove(3), 0);
    EXPECT_TRUE(queue.Keys().empty());

    EventLog log(queue);
    queue.Enqueue(3, 31, 2);
    queue.Enqueue(4, 41, 1);
    EXPECT_EQ(log.Take(), (std::vector<Event>{{0, 31}, {31, 41}}));
    EXPECT_EQ(queue.Dequeue(), 41);
    EXPECT_EQ(queue.Dequeue(), 31);
    EXPECT_EQ(queue.Count(), 0);
}

TEST(KeyedPriorityQueueTest, FindByPriorityTakesThePreOrderFirstMatchNotLaterThanTheBound) {
    IntQueue queue;
    // Heap by slot: 1:(p1,v1) 2:(p3,v30) 3:(p2,v20) 4:(p5,v50) 5:(p4,v40)
    queue.Enqueue(1, 1, 1);
    queue.Enqueue(3, 30, 3);
    queue.Enqueue(2, 20, 2);
    queue.Enqueue(5, 50, 5);
    queue.Enqueue(4, 40, 4);
    ASSERT_EQ(queue.Keys(), (std::vector<int>{1, 3, 2, 5, 4}));
    const auto atLeast = [](int n) { return [n](int v) { return v >= n; }; };

    EXPECT_EQ(queue.FindByPriority(9, atLeast(20)), 30);  // slot 2 before slot 3
    EXPECT_EQ(queue.FindByPriority(2, atLeast(20)), 20);  // slot 2 is later than the bound
    EXPECT_EQ(queue.FindByPriority(4, atLeast(40)), 40);
    EXPECT_EQ(queue.FindByPriority(9, atLeast(60)), 0);
    EXPECT_EQ(queue.FindByPriority(0, atLeast(0)), 0);
    EXPECT_EQ(IntQueue().FindByPriority(9, atLeast(0)), 0);
}

// IsHigher decides every ordering, so overriding it turns the queue around.
TEST(KeyedPriorityQueueTest, OverriddenIsHigherOrdersTheQueue) {
    class LatestFirst : public IntQueue {
      public:
        bool IsHigher(const int& p1, const int& p2) const override { return p1 >= p2; }
    };
    LatestFirst queue;
    for (const int priority : {4, 9, 1, 7}) {
        queue.Enqueue(priority, priority, priority);
    }
    queue.Remove(7);
    std::vector<int> order;
    while (queue.Count() > 0) {
        order.push_back(queue.Dequeue());
    }
    EXPECT_EQ(order, (std::vector<int>{9, 4, 1}));
}

}  // namespace
}  // namespace core::gameutil

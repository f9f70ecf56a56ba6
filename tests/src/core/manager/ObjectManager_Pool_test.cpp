/*
 * Drives the typed pools of ObjectManager through taking, releasing, replacing and refilling, and
 * ends with the disposal of its persistent scene objects. Initialize runs before a test body and
 * leaves a hundred spares per pooled type, which is the number the counts below start from.
 * Elements travel as shared pointers: Get takes the top spare, Release clears an element and
 * pushes it back on top. The tests lean on that last-in, first-out order to get the very element
 * they released.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/manager/ObjectManager.h"
#include "core/net/NetCmdData.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"

namespace {

using core::manager::ObjectManager;
using core::objectpool::PoolEmptyError;
using platform::io::BinaryReader;
using platform::io::BinaryWriter;

class ObjectManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { objects.Initialize(); }
    // Declared before objects, so it is constructed first and destroyed last, and the manager
    // lives entirely within the player's lifetime.
    platform::loop::Player player;
    ObjectManager objects;
};

TEST_F(ObjectManagerTest, EachPoolStartsWithAHundredSpares) {
    EXPECT_EQ(objects.GetPool<BinaryWriter>()->countInactive(), 100);
    EXPECT_EQ(objects.GetPool<BinaryReader>()->countInactive(), 100);
    EXPECT_EQ(objects.GetPool<NetCmdData>()->countInactive(), 100);
    EXPECT_NE(platform::scene::GameObject::Find("ObjectMgr"), nullptr);
    EXPECT_NE(platform::scene::GameObject::Find("notdestryroot/audioSourceBg"), nullptr);
    // Initialize has already put audioSourceBg under notdestryroot, and adding a name that exists
    // there gives null.
    EXPECT_EQ(objects.AddNotDestryRoot("audioSourceBg"), nullptr);
}

TEST_F(ObjectManagerTest, TheHundredAndFirstGetFailsAndTheLastReleasedComesBackFirst) {
    std::vector<std::shared_ptr<BinaryWriter>> taken;
    for (int i = 0; i < 100; ++i) {
        taken.push_back(objects.Get<BinaryWriter>());
        ASSERT_NE(taken.back(), nullptr);
    }
    // The pool does not grow on demand: with all hundred spares taken, Get throws and creates
    // nothing.
    EXPECT_THROW(objects.Get<BinaryWriter>(), PoolEmptyError);
    const auto first = taken[3];
    const auto last = taken[42];
    objects.Release(first);
    objects.Release(last);
    // Element 42 was released after element 3, so it lies on top and comes back first.
    EXPECT_EQ(objects.Get<BinaryWriter>(), last);
    EXPECT_EQ(objects.Get<BinaryWriter>(), first);
}

TEST_F(ObjectManagerTest, ReleasedElementsComeBackEmpty) {
    auto writer = objects.Get<BinaryWriter>();
    writer->Write(std::int32_t{7});
    objects.Release(writer);
    // The writer just released is the top spare, so this Get returns that same writer, and a
    // length of 0 shows that its four bytes were cleared.
    EXPECT_EQ(objects.Get<BinaryWriter>()->length(), 0u);

    auto record = objects.Get<NetCmdData>();
    record->firstVal = 3;
    record->cmdData = {1, 2};
    objects.Release(record);
    const auto again = objects.Get<NetCmdData>();
    EXPECT_EQ(again->firstVal, 0u);
    EXPECT_TRUE(again->cmdData.empty());
}

TEST_F(ObjectManagerTest, AReleaseOfTheTopElementIsLoggedAndPushedAnyway) {
    auto reader = objects.Get<BinaryReader>();
    objects.Release(reader);
    const platform::log::CaptureSink log;
    // The reader is already on top of the pool. The second release logs an error but still pushes
    // it, so the count goes 99, 100, 101 and the pool holds the same reader twice.
    objects.Release(reader);
    EXPECT_TRUE(
        log.Contains(platform::log::Level::Error,
                     "Internal error. Trying to destroy object that is already released to pool."));
    EXPECT_EQ(objects.GetPool<BinaryReader>()->countInactive(), 101);
}

TEST_F(ObjectManagerTest, TypesWithoutAPoolGetNothing) {
    struct Unpooled {};
    EXPECT_FALSE(objects.Exist<Unpooled>());
    EXPECT_EQ(objects.Get<Unpooled>(), nullptr);
    // Releasing a type that has no pool does not create one, as the next check shows.
    objects.Release(std::make_shared<Unpooled>());
    EXPECT_FALSE(objects.Exist<Unpooled>());
}

// Pools found once are found again without a lookup; a pool made anew, or the pools
// cleared by a second Initialize, are seen at once.
TEST_F(ObjectManagerTest, APoolMadeAnewOrClearedIsSeenByTheNextLookup) {
    auto* first = objects.GetPool<BinaryWriter>();
    ASSERT_EQ(objects.GetPool<BinaryWriter>(), first);
    // Replaces the pool registered for BinaryWriter. The new one starts without spares, and the
    // next GetPool must return it and not a remembered pointer to the old one.
    auto* second = objects.CreatePool<BinaryWriter>(nullptr, nullptr);  // empty
    EXPECT_NE(second, first);
    EXPECT_EQ(objects.GetPool<BinaryWriter>(), second);
    EXPECT_EQ(objects.GetPool<BinaryWriter>()->countInactive(), 0);
    EXPECT_EQ(objects.GetPool<BinaryReader>()->countInactive(), 100) << "the others stay";
    objects.Initialize();
    auto* third = objects.GetPool<BinaryWriter>();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->countInactive(), 100) << "the filled pool of the new start";
}

// One lock per operation: a take from an empty pool gives null, a hand-back to a full one
// is refused and handed back.
TEST_F(ObjectManagerTest, TryGetAndReleaseBelowAnswerWithoutThrowing) {
    auto* pool = objects.GetPool<NetCmdData>();
    std::vector<std::shared_ptr<NetCmdData>> taken;
    // TryGet marks an empty pool with null, which ends the loop after the hundredth take.
    while (auto r = pool->TryGet()) {
        taken.push_back(std::move(r));
    }
    EXPECT_EQ(taken.size(), 100u);
    EXPECT_EQ(pool->TryGet(), nullptr);
    for (auto& r : taken) {
        // A null result means the element was accepted. The limit is compared with the spares
        // already there, so the last of the hundred still finds 99 and fits.
        EXPECT_EQ(pool->ReleaseBelow(std::move(r), 100), nullptr);
    }
    auto extra = std::make_shared<NetCmdData>();
    // Passed as a copy, so extra still points to the record and can be compared with the one
    // handed back.
    const auto refused = pool->ReleaseBelow(extra, 100);
    EXPECT_EQ(refused, extra);
    EXPECT_EQ(pool->countInactive(), 100);
    EXPECT_EQ(pool->ReleaseBelow(nullptr, 100), nullptr);
}

// Many at once under one lock: released while there is room, in order (the last one on
// top), cleared as one by one; what a full pool refuses stays with the caller, nulls go.
TEST_F(ObjectManagerTest, ReleaseAllBelowTakesWhatFitsAndHandsBackTheRest) {
    auto* pool = objects.GetPool<BinaryReader>();
    std::vector<std::shared_ptr<BinaryReader>> taken;
    for (int i = 0; i < 3; ++i) {
        taken.push_back(pool->Get());
        taken.back()->SetSource(std::vector<std::uint8_t>{1, 2});
    }
    // Keeps its own handle, because ReleaseAllBelow rewrites the vector it is given.
    const std::shared_ptr<BinaryReader> last = taken.back();
    taken.insert(taken.begin() + 1, nullptr);
    auto extra = std::make_shared<BinaryReader>();
    taken.push_back(extra);  // one more than the pool's hundred
    // The vector now holds reader, null, reader, reader, extra, and the pool is down to 97 spares.
    // The three readers bring it to 100, the null is dropped and extra alone remains in the
    // vector.
    pool->ReleaseAllBelow(taken, 100);
    EXPECT_EQ(pool->countInactive(), 100);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], extra);
    const auto top = pool->Get();
    EXPECT_EQ(top, last);
    EXPECT_EQ(top->length(), 0u) << "cleared on release";
}

TEST_F(ObjectManagerTest, DisposeDestroysThePersistentObjects) {
    platform::scene::Ref<platform::scene::GameObject> bg = objects.audioSourceBg;
    objects.OnDispose();
    // One frame runs before the check, so the test does not demand that the object is gone the
    // moment OnDispose returns.
    player.Step(1.0 / 30);
    EXPECT_FALSE(bg);
}

}  // namespace

// Unit tests of the registry of live objects (src/module/object_registry.cpp): lookups on other
// threads find a live object while the table grows and shrinks around it, and a destroy that meets
// calls in flight deletes the object once, after the last of them has let go, whichever side lets
// go last. The sanitizer builds see a read of a table that is being changed or a use after the
// delete.
#include "module/object_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

// What the callers and the deletion of the frames saw.
struct Sightings {
    std::atomic<int> inside{0}; // callers between finding a frame and letting it go
    std::atomic<int> deletions{0};
    std::atomic<int> insideAtDeletion{0}; // summed over the deletions: must stay 0
    std::atomic<long> found{0};
};

class WatchedFrame : public vqModuleHandle {
public:
    explicit WatchedFrame(Sightings& seen) : seen_(seen) {}
    ~WatchedFrame() override {
        seen_.insideAtDeletion += seen_.inside.load();
        ++seen_.deletions;
    }
    // Writes to the frame, so that a call on a deleted one is a use after the delete.
    bool reservedCall1() override {
        ++touches;
        return true;
    }
    std::atomic<long> touches{0};

private:
    Sightings& seen_;
};

TEST(ObjectRegistry, DestroyAmongCallsInFlightDeletesOnceAfterTheLast) {
    constexpr int ROUNDS = 100;
    constexpr int CALLERS = 4;
    Sightings seen;
    for (int round = 0; round < ROUNDS; ++round) {
        auto frame = std::make_unique<WatchedFrame>(seen);
        const ObjectHandle handle = handle_of(frame.get());
        ASSERT_TRUE(registry_add(std::move(frame)));
        const long foundBefore = seen.found.load();
        std::vector<std::thread> callers;
        for (int at = 0; at < CALLERS; ++at) {
            callers.emplace_back([&seen, handle] {
                for (;;) {
                    const ObjectCall call(handle);
                    if (call.object() == nullptr) {
                        return;
                    }
                    ++seen.inside;
                    ++seen.found;
                    call.object()->reservedCall1();
                    --seen.inside;
                }
            });
        }
        // The destroy comes once the callers are under way, not on a timer.
        while (seen.found.load() < foundBefore + CALLERS) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(registry_remove(handle));
        for (std::thread& caller : callers) {
            caller.join();
        }
        EXPECT_FALSE(registry_remove(handle)) << "a destroyed object is no longer found";
        EXPECT_EQ(seen.deletions.load(), round + 1);
    }
    EXPECT_EQ(seen.insideAtDeletion.load(), 0);
}

// Enough objects beside the watched one that the table grows several times, then empties again.
TEST(ObjectRegistry, LookupsAmongChangesOfTheTableFindTheLiveObject) {
    constexpr int OTHERS = 300;
    constexpr int CALLERS = 3;
    Sightings seen;
    auto watched = std::make_unique<WatchedFrame>(seen);
    const ObjectHandle handle = handle_of(watched.get());
    ASSERT_TRUE(registry_add(std::move(watched)));
    std::atomic<bool> stop{false};
    std::atomic<int> misses{0};
    std::vector<std::thread> callers;
    for (int at = 0; at < CALLERS; ++at) {
        callers.emplace_back([&] {
            while (!stop.load()) {
                const ObjectCall call(handle);
                if (call.object() == nullptr) {
                    ++misses;
                } else {
                    ++seen.found;
                    call.object()->reservedCall1();
                }
            }
        });
    }
    while (seen.found.load() < CALLERS) {
        std::this_thread::yield();
    }
    std::vector<ObjectHandle> others;
    for (int at = 0; at < OTHERS; ++at) {
        auto other = std::make_unique<WatchedFrame>(seen);
        others.push_back(handle_of(other.get()));
        EXPECT_TRUE(registry_add(std::move(other)));
    }
    for (ObjectHandle other : others) {
        EXPECT_TRUE(registry_remove(other));
    }
    stop = true;
    for (std::thread& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(seen.deletions.load(), OTHERS);
    EXPECT_TRUE(registry_remove(handle));
    EXPECT_EQ(seen.deletions.load(), OTHERS + 1);
}

} // namespace
} // namespace vidiv

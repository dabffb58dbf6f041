// Unit tests of the owners of single objects (src/base/owned_object.h): an object is built from
// its arguments in a block from the allocation hook and destroyed once, by its owner or by the
// closing call; a block that cannot be had builds nothing.
#include "base/owned_object.h"

#include "support/fail_allocations.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vidiv {
namespace {

// Counts its lives in the caller's counters, and takes over what it is handed, as the system
// objects' holders take over a handle.
struct Probe {
    Probe(int& liveCount, int& handed, int seed) : live(liveCount), taken(handed), value(seed) {
        ++live;
        handed = 0;
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() { --live; }

    int& live;
    int taken;
    int value;
};

TEST(OwnedObject, IsBuiltFromItsArgumentsAndDestroyedOnceByEitherRoute) {
    for (const bool closedByHand : {false, true}) {
        int live = 0;
        int handed = 9;
        {
            OwnedObject<Probe> probe = make_owned_object<Probe>(live, handed, 7);
            ASSERT_TRUE(probe);
            EXPECT_EQ(live, 1);
            EXPECT_EQ(probe->taken, 9);
            EXPECT_EQ(handed, 0);
            EXPECT_EQ(probe->value, 7);
            if (closedByHand) {
                destroy_owned_object(probe.release());
                EXPECT_EQ(live, 0);
            }
        }
        EXPECT_EQ(live, 0) << "closed by hand: " << closedByHand;
    }
}

TEST(OwnedObject, BlockThatCannotBeHadBuildsNothingAndLeavesTheArgumentsAlone) {
    int live = 0;
    int handed = 9;
    const test::FailAllocations fail(0);
    errno = 0;
    const OwnedObject<Probe> probe = make_owned_object<Probe>(live, handed, 7);
    EXPECT_FALSE(probe);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(handed, 9);
}

} // namespace
} // namespace vidiv

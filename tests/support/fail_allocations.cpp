// Test support: the counting, failing allocation and reallocation in place of the C runtime's in
// the seam table; see fail_allocations.h. Release stays the C runtime's, which frees what they
// grant.
#include "support/fail_allocations.h"

#include "base/seams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace vidiv::test {
namespace {

std::atomic<bool> guarding{false};
std::atomic<long> asked{0};
long grantedFirst = 0;
long failing = 0;

// Whether the next allocation is granted: the index decides, so that allocations from several
// threads fail exactly `failing` times between them.
bool grant_next() {
    const long index = asked.fetch_add(1);
    return index < grantedFirst || (failing >= 0 && index >= grantedFirst + failing);
}

void* allocate(std::size_t bytes) {
    return grant_next() ? std::malloc(bytes) : nullptr;
}

void* reallocate(void* block, std::size_t bytes) {
    return grant_next() ? std::realloc(block, bytes) : nullptr;
}

} // namespace

FailAllocations::FailAllocations(long after, long repeat) {
    if (guarding.exchange(true)) {
        ADD_FAILURE() << "FailAllocations guards do not nest";
    }
    grantedFirst = after < 0 ? 0 : after;
    failing = repeat;
    asked.store(0);
    EXPECT_TRUE(seam_set("allocate", &allocate));
    EXPECT_TRUE(seam_set("reallocate", &reallocate));
}

FailAllocations::~FailAllocations() {
    EXPECT_TRUE(seam_set("allocate", nullptr));
    EXPECT_TRUE(seam_set("reallocate", nullptr));
    guarding.store(false);
}

long FailAllocations::count() const {
    return asked.load();
}

} // namespace vidiv::test

// The allocation hook: the C runtime's heap, with a test switch that fails allocations on demand.
#include "base/memory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace vidiv {
namespace {

std::atomic<long> allocationsMade{0};
// Below 0: disarmed. Otherwise the number of allocations that may still succeed.
std::atomic<long> allocationsLeft{-1};

bool next_allocation_allowed() {
    allocationsMade.fetch_add(1, std::memory_order_relaxed);
    long left = allocationsLeft.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) {
            return false;
        }
        if (allocationsLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            return true;
        }
    }
    return true;
}

} // namespace

void* vq_alloc(std::size_t bytes) {
    if (!next_allocation_allowed()) {
        errno = ENOMEM;
        return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* vq_realloc(void* block, std::size_t bytes) {
    if (!next_allocation_allowed()) {
        errno = ENOMEM;
        return nullptr;
    }
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void vq_free(void* block) {
    std::free(block);
}

void allocation_fail_after(long allocations_before_failure) {
    allocationsLeft.store(allocations_before_failure < 0 ? 0 : allocations_before_failure);
}

void allocation_disarm() {
    allocationsLeft.store(-1);
}

long allocation_count() {
    return allocationsMade.load();
}

} // namespace vidiv

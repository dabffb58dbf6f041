// The allocation hook: one entry point over the current allocator table, the C runtime's heap
// unless a test has put its own in place.
#include "base/memory.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace vidiv {
namespace {

void* runtime_allocate(std::size_t bytes) {
    return std::malloc(bytes);
}

void* runtime_reallocate(void* block, std::size_t bytes) {
    return std::realloc(block, bytes);
}

void runtime_release(void* block) {
    std::free(block);
}

constexpr Allocator C_RUNTIME{runtime_allocate, runtime_reallocate, runtime_release};

constinit std::atomic<const Allocator*> current{&C_RUNTIME};

const Allocator& allocator() {
    return *current.load(std::memory_order_acquire);
}

void* checked(void* block) {
    if (block == nullptr) {
        errno = ENOMEM;
    }
    return block;
}

} // namespace

void* vq_alloc(std::size_t bytes) {
    return checked(allocator().allocate(bytes == 0 ? 1 : bytes));
}

void* vq_realloc(void* block, std::size_t bytes) {
    return checked(allocator().reallocate(block, bytes == 0 ? 1 : bytes));
}

// Releasing never changes errno, so that an owner going out of scope keeps the error of the
// call that failed before it.
void vq_free(void* block) {
    const int error = errno;
    allocator().release(block);
    errno = error;
}

void set_allocator_for_testing(const Allocator* allocator) {
    current.store(allocator != nullptr ? allocator : &C_RUNTIME, std::memory_order_release);
}

} // namespace vidiv

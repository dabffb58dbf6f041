// The module's one allocation hook. Every owned text and buffer of the module, and every object,
// takes its memory here, from a table of allocator functions: the C runtime's heap, or the table
// a test puts in its place to make allocations fail.
#pragma once

#include <cstddef>

namespace vidiv {

// Like malloc/realloc/free of the C runtime; null (with errno ENOMEM) on failure. A request for
// no bytes is served as one for one byte. vq_free leaves errno as it was.
void* vq_alloc(std::size_t bytes);
void* vq_realloc(void* block, std::size_t bytes);
void vq_free(void* block);

// The functions behind the hook. A replacement must release what the C runtime's allocated
// (blocks outlive a replacement), so it serves its blocks from that heap as well.
struct Allocator {
    void* (*allocate)(std::size_t bytes);
    void* (*reallocate)(void* block, std::size_t bytes);
    void (*release)(void* block);
};

// Puts `allocator` behind the hook for every thread (it must outlive its use); null restores the
// C runtime's.
void set_allocator_for_testing(const Allocator* allocator);

} // namespace vidiv

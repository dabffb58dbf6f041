// The module's one allocation hook. Every owned text and buffer of the module, and every object,
// takes its memory here: from the C runtime's heap, or from the calls that a test puts in its
// place in the seam table (base/seams.h: allocate, reallocate, release) to make allocations fail.
// Blocks outlive a replacement, so a replacement serves its blocks from the C runtime's heap.
#pragma once

#include <cstddef>

namespace vidiv {

// Like malloc/realloc/free of the C runtime; null (with errno ENOMEM) on failure. A request for
// no bytes is served as one for one byte. vq_free leaves errno as it was.
void* vq_alloc(std::size_t bytes);
void* vq_realloc(void* block, std::size_t bytes);
void vq_free(void* block);

} // namespace vidiv

// The module's one allocation hook. Every owned text and buffer of the module, and every object,
// takes its memory here, so that tests can make the Nth allocation fail.
#pragma once

#include <cstddef>

namespace vidiv {

// Like malloc/realloc/free of the C runtime; null (with errno 12) on failure.
void* vq_alloc(std::size_t bytes);
void* vq_realloc(void* block, std::size_t bytes);
void vq_free(void* block);

// Test control: after `allocations_before_failure` more successful allocations, every following
// one fails until the hook is disarmed. Counts allocations made by any thread.
void allocation_fail_after(long allocations_before_failure);
void allocation_disarm();
// Number of allocations made (successful or failed) since the process started.
long allocation_count();

} // namespace vidiv

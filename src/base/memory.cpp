// The allocation hook: the C runtime's heap, unless a test has put its own calls in the seam
// table.
#include "base/memory.h"

#include "base/seams.h"

#include <cerrno>
#include <cstdlib>

namespace vidiv {
namespace {

using Allocate = void* (*)(std::size_t);
using Reallocate = void* (*)(void*, std::size_t);
using Release = void (*)(void*);

void* checked(void* block) {
    if (block == nullptr) {
        errno = ENOMEM;
    }
    return block;
}

} // namespace

void* vq_alloc(std::size_t bytes) {
    const std::size_t size = bytes == 0 ? 1 : bytes;
    if (Allocate allocate = seam_replacement<Allocate>(SeamId::ALLOCATE)) {
        return checked(allocate(size));
    }
    return checked(std::malloc(size));
}

void* vq_realloc(void* block, std::size_t bytes) {
    const std::size_t size = bytes == 0 ? 1 : bytes;
    if (Reallocate reallocate = seam_replacement<Reallocate>(SeamId::REALLOCATE)) {
        return checked(reallocate(block, size));
    }
    return checked(std::realloc(block, size));
}

// Releasing never changes errno, so that an owner going out of scope keeps the error of the
// call that failed before it.
void vq_free(void* block) {
    const int error = errno;
    if (Release release = seam_replacement<Release>(SeamId::RELEASE)) {
        release(block);
    } else {
        std::free(block);
    }
    errno = error;
}

} // namespace vidiv

// Room for a text whose size is known only at run time: a buffer inside the owner while the text
// fits, memory from the allocation hook otherwise, released with the owner. Most texts fit, so
// most calls allocate nothing.
#pragma once

#include "base/owned.h"

#include <cstddef>

namespace vidiv {

template <typename Unit, std::size_t LocalUnits> class ScratchBuffer {
public:
    ScratchBuffer() = default;
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    // Room for `units`; false (errno ENOMEM) when the heap cannot give it.
    bool reserve(std::size_t units) {
        if (units <= LocalUnits) {
            units_ = local_;
            return true;
        }
        heap_ = Owned<Unit>::allocate(units);
        units_ = heap_.get();
        return static_cast<bool>(heap_);
    }
    Unit* get() const { return units_; }

private:
    Unit local_[LocalUnits];
    Owned<Unit> heap_;
    Unit* units_ = local_;
};

} // namespace vidiv

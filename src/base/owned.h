// Owners of memory taken from the allocation hook: the block goes back to the hook when its owner
// goes. Move-only, so that a block has one owner at a time.
#pragma once

#include "base/memory.h"

#include <cstddef>
#include <utility>

namespace vidiv {

template <typename Unit> class Owned {
public:
    Owned() = default;
    explicit Owned(Unit* block) : block_(block) {}
    Owned(Owned&& other) noexcept : block_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { vq_free(block_); }

    // Room for `count` units, or an empty owner (errno ENOMEM).
    static Owned allocate(std::size_t count) {
        return Owned(static_cast<Unit*>(vq_alloc(count * sizeof(Unit))));
    }

    Unit* get() const { return block_; }
    explicit operator bool() const { return block_ != nullptr; }
    Unit& operator[](std::size_t index) const { return block_[index]; }

    // Room for `count` units (at least 1), keeping what fits of the old ones; false (errno ENOMEM)
    // with the block unchanged when it cannot be had.
    bool resize(std::size_t count) {
        auto* resized = static_cast<Unit*>(vq_realloc(block_, count * sizeof(Unit)));
        if (resized == nullptr) {
            return false;
        }
        block_ = resized;
        return true;
    }

    Unit* release() { return std::exchange(block_, nullptr); }
    void reset(Unit* block = nullptr) { vq_free(std::exchange(block_, block)); }

private:
    Unit* block_ = nullptr;
};

// A NUL-terminated UTF-16 text.
using OwnedText = Owned<char16_t>;

} // namespace vidiv

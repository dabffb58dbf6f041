// Test support: allocation failures from the module's allocation hook (src/base/memory.h), made
// by a scoped guard that puts a counting, failing allocator behind the hook while it lives.
#pragma once

namespace vidiv::test {

// While it lives, the hook grants the first `after` allocations, fails the `repeat` ones after
// them (every following one when `repeat` is negative) and grants the rest; reallocations count
// as allocations, from any thread. Restores the C runtime's allocator when it goes. Guards do not
// nest.
class FailAllocations {
public:
    explicit FailAllocations(long after, long repeat = -1);
    ~FailAllocations();
    FailAllocations(const FailAllocations&) = delete;
    FailAllocations& operator=(const FailAllocations&) = delete;

    // Allocations asked for while the guard lives, granted or failed.
    long count() const;
};

// Counts the allocations made while it lives, failing none.
class CountAllocations : public FailAllocations {
public:
    CountAllocations() : FailAllocations(0, 0) {}
};

} // namespace vidiv::test

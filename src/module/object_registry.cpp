// The registry of live objects (object_registry.h): an open-addressing table of object addresses,
// inside the registry while it is small and grown through the allocation hook beyond that, and per
// object the atomic count of calls in flight, which a call leaves without any lock. A change of the
// table holds the mutex and first waits out the lookups under way; a lookup takes the mutex only
// while a change is under way, and otherwise just counts itself among the lookups.
#include "module/object_registry.h"

#include "base/lasting.h"
#include "base/lock_order.h"
#include "base/owned.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace vidiv {
namespace {

// Enough for most processes: the table takes memory only for more live objects than half this.
constexpr std::size_t INLINE_CAPACITY = 64;

struct Registry {
    std::mutex lock;
    // The lookups reading the table without the mutex, and whether a change holds it.
    std::atomic<std::uint32_t> lookups{0};
    std::atomic<bool> changing{false};
    // The addresses of the live objects; 0 is an empty slot.
    std::uintptr_t inlineSlots[INLINE_CAPACITY] = {};
    Owned<std::uintptr_t> heapSlots;
    std::uintptr_t* slots = inlineSlots;
    std::size_t capacity = INLINE_CAPACITY;
    std::size_t live = 0;
};

// Made at the first call; lasting, since calls may still arrive while the process exits.
Registry& the_registry() {
    static Lasting<Registry> registry;
    return registry.get();
}

std::size_t home_of(std::uintptr_t address, std::size_t capacity) {
    return static_cast<std::size_t>((address >> 4) * 0x9E3779B97F4A7C15u) & (capacity - 1);
}

std::size_t next_of(std::size_t at, std::size_t capacity) {
    return (at + 1) & (capacity - 1);
}

// The index of the object at `address`, or `capacity` when it is not there.
std::size_t find(const Registry& table, std::uintptr_t address) {
    for (std::size_t at = home_of(address, table.capacity);; at = next_of(at, table.capacity)) {
        if (table.slots[at] == 0) {
            return table.capacity;
        }
        if (table.slots[at] == address) {
            return at;
        }
    }
}

void insert(std::uintptr_t* slots, std::size_t capacity, std::uintptr_t address) {
    std::size_t at = home_of(address, capacity);
    while (slots[at] != 0) {
        at = next_of(at, capacity);
    }
    slots[at] = address;
}

vqModuleHandle* object_at(std::uintptr_t address) {
    return reinterpret_cast<vqModuleHandle*>(address);
}

// Linear probing without markers: the entries after the gap that could live in it move back.
void erase(Registry& table, std::size_t gap) {
    table.slots[gap] = 0;
    for (std::size_t at = next_of(gap, table.capacity); table.slots[at] != 0;
         at = next_of(at, table.capacity)) {
        const std::size_t home = home_of(table.slots[at], table.capacity);
        const bool homeAfterGap = gap <= at ? home > gap && home <= at : home > gap || home <= at;
        if (!homeAfterGap) {
            table.slots[gap] = table.slots[at];
            table.slots[at] = 0;
            gap = at;
        }
    }
}

// The table is kept at most half full.
bool make_room(Registry& table) {
    if (2 * (table.live + 1) <= table.capacity) {
        return true;
    }
    const std::size_t capacity = 2 * table.capacity;
    Owned<std::uintptr_t> grown = Owned<std::uintptr_t>::allocate(capacity);
    if (!grown) {
        return false;
    }
    std::fill_n(grown.get(), capacity, std::uintptr_t{0});
    for (std::size_t at = 0; at < table.capacity; ++at) {
        if (table.slots[at] != 0) {
            insert(grown.get(), capacity, table.slots[at]);
        }
    }
    table.heapSlots = std::move(grown);
    table.slots = table.heapSlots.get();
    table.capacity = capacity;
    return true;
}

// Either a lookup sees `changing` set, or the change sees the lookup counted (both orders are
// sequentially consistent), so no lookup reads the table while a change writes it. The lookups
// that are waited out do not block: they find an object and count a call on it.
void take_for_change(Registry& table) {
    lock_rank_enter(LockRank::REGISTRY);
    table.lock.lock();
    table.changing.store(true);
    while (table.lookups.load() != 0) {
        std::this_thread::yield();
    }
}

void release_after_change(Registry& table) {
    table.changing.store(false, std::memory_order_release);
    table.lock.unlock();
    lock_rank_leave(LockRank::REGISTRY);
}

// A hold of the registry for a change of its table.
class ChangeHold {
public:
    explicit ChangeHold(Registry& table) : table_(table) { take_for_change(table_); }
    ChangeHold(const ChangeHold&) = delete;
    ChangeHold& operator=(const ChangeHold&) = delete;
    ~ChangeHold() { release_after_change(table_); }

private:
    Registry& table_;
};

// The object at `target`, with one more call counted on it, or null.
vqModuleHandle* reach_object(const Registry& table, ObjectHandle target) {
    const std::size_t at = find(table, target);
    if (at == table.capacity) {
        return nullptr;
    }
    vqModuleHandle* object = object_at(table.slots[at]);
    object->reach.fetch_add(1, std::memory_order_relaxed);
    return object;
}

} // namespace

ObjectHandle handle_of(const vqModuleHandle* object) {
    return reinterpret_cast<ObjectHandle>(object);
}

// The parameter goes after the hold, so a refused object is deleted outside the lock.
bool registry_add(std::unique_ptr<vqModuleHandle> object) {
    Registry& table = the_registry();
    const ChangeHold hold(table);
    if (!make_room(table)) {
        errno = ENOMEM;
        return false;
    }
    insert(table.slots, table.capacity, handle_of(object.release()));
    ++table.live;
    return true;
}

// The owner of an object that no call reaches any more is made before the hold and so goes after
// it: the object is deleted outside the lock.
bool registry_remove(ObjectHandle target) {
    Registry& table = the_registry();
    std::unique_ptr<vqModuleHandle> unreached;
    const ChangeHold hold(table);
    const std::size_t at = find(table, target);
    if (at == table.capacity) {
        return false;
    }
    vqModuleHandle* object = object_at(table.slots[at]);
    erase(table, at);
    --table.live;
    if (object->reach.fetch_or(OBJECT_REMOVED, std::memory_order_acq_rel) == 0) {
        unreached.reset(object);
    }
    return true;
}

ObjectCall::ObjectCall(ObjectHandle target) : object_(nullptr) {
    Registry& table = the_registry();
    lock_rank_enter(LockRank::REGISTRY);
    table.lookups.fetch_add(1);
    if (!table.changing.load()) {
        object_ = reach_object(table, target);
        table.lookups.fetch_sub(1, std::memory_order_release);
    } else {
        table.lookups.fetch_sub(1, std::memory_order_release);
        const std::lock_guard<std::mutex> hold(table.lock);
        object_ = reach_object(table, target);
    }
    lock_rank_leave(LockRank::REGISTRY);
}

// No lookup finds a removed object, so once the count is down to the mark alone nothing reaches
// the object; whoever brings it there deletes it, and what every other call did is seen first.
ObjectCall::~ObjectCall() {
    if (object_ != nullptr &&
        object_->reach.fetch_sub(1, std::memory_order_acq_rel) == (OBJECT_REMOVED | 1)) {
        delete object_;
    }
}

namespace {

template <typename Step> void for_each_live(const Registry& table, Step step) {
    for (std::size_t at = 0; at < table.capacity; ++at) {
        if (table.slots[at] != 0) {
            step(*object_at(table.slots[at]));
        }
    }
}

} // namespace

void registry_lock_all() {
    Registry& table = the_registry();
    take_for_change(table);
    for_each_live(table, [](vqModuleHandle& object) { object.lockExclusive(); });
}

void registry_renew_all() {
    Registry& table = the_registry();
    for_each_live(table, [](vqModuleHandle& object) { object.renew(); });
    // A lookup of a thread that the child does not have may have been counted.
    table.lookups.store(0, std::memory_order_relaxed);
    release_after_change(table);
}

void registry_unlock_all() {
    Registry& table = the_registry();
    for_each_live(table, [](vqModuleHandle& object) { object.unlock(); });
    release_after_change(table);
}

} // namespace vidiv

// A static object that is never destroyed, for state that calls may still reach while the
// process ends: the destructors of static objects run at its end while other threads may still
// use them, or have been stopped holding them. A lasting object has no destructor to run there;
// the system takes back what it holds.
#pragma once

#include <new>

namespace vidiv {

template <typename Value> class Lasting {
public:
    Lasting() { new (storage_) Value(); }
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

    Value& get() { return *std::launder(reinterpret_cast<Value*>(storage_)); }

private:
    alignas(Value) unsigned char storage_[sizeof(Value)];
};

} // namespace vidiv

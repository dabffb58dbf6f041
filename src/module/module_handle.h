// The object frame: the polymorphic base of every module object, with the slot table of object
// operations and the default of each. The call entry (entry.cpp) is the caller of the slots.
#pragma once

#include "module/module_core.h"
#include "module/rw_lock.h"
#include "vqlog/vqlog.h"

#include <cstddef>
#include <cstdint>

namespace vidiv {

// The slots keep this order: the virtual table is the object's interface.
class vqModuleHandle : public vqRWLock, public vqModuleCore {
public:
    vqModuleHandle() = default;
    // Slot 0. Tears down the frame under the exclusive lock.
    virtual ~vqModuleHandle();
    virtual bool loadSettings();                                                   // slot 1
    virtual bool setPath(const char16_t* text);                                    // slot 2
    virtual bool appendSubPath(const char16_t* sub);                               // slot 3
    virtual bool getProperty(ValueQuery* query);                                   // slot 4
    virtual bool setProperty(ValueAssign* assignment);                             // slot 5
    virtual bool saveSettings(SaveArgs* save);                                     // slot 6
    virtual bool getPropertyA(ValueQueryA* query);                                 // slot 7
    virtual bool setPropertyA(ValueAssignA* assignment);                           // slot 8
    virtual bool saveSettingsA(SaveArgsA* save);                                   // slot 9
    virtual bool reservedCall1();                                                  // slot 10
    virtual bool reservedCall2();                                                  // slot 11
    virtual bool customCall(std::uint32_t code, void* args, std::uintptr_t extra); // slot 12

    // Objects take their memory from the module's allocation hook; a failed allocation makes
    // the new-expression yield null.
    static void* operator new(std::size_t bytes) noexcept;
    static void operator delete(void* block) noexcept;
};

} // namespace vidiv

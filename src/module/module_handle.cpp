// The object frame's defaults: the answers of an object to the operations it does not provide,
// and the frame's teardown. The path operations are in module_path.cpp, the narrow-text slots in
// narrow_adapters.cpp.
#include "module/module_handle.h"

#include "base/memory.h"
#include "hostlink/report.h"
#include "module/object_guard.h"

#include <cerrno>

namespace vidiv {

void vqModuleCore::release() {
    signature = 0;
    path.reset();
}

// An object whose lock could not be made never served a call and is torn down unlocked.
vqModuleHandle::~vqModuleHandle() {
    if (!lockReady()) {
        release();
        return;
    }
    const ExclusiveGuard guard(*this);
    release();
}

bool vqModuleHandle::loadSettings() {
    return true;
}

bool vqModuleHandle::getProperty(ValueQuery* query) {
    report_error(EINVAL, u"(property name: '%ls')", query->name);
    return false;
}

bool vqModuleHandle::setProperty(ValueAssign* assignment) {
    report_error(EINVAL, u"(property name: '%ls')", assignment->name);
    return false;
}

bool vqModuleHandle::saveSettings(SaveArgs*) {
    return true;
}

bool vqModuleHandle::reservedCall1() {
    report_error(EINVAL, nullptr);
    return false;
}

bool vqModuleHandle::reservedCall2() {
    report_error(EINVAL, nullptr);
    return false;
}

bool vqModuleHandle::customCall(std::uint32_t code, void*, std::uintptr_t) {
    report_error(VQ_ERROR_UNKNOWN_CALL, u"(%08x)", code);
    return false;
}

void* vqModuleHandle::operator new(std::size_t bytes) noexcept {
    return vq_alloc(bytes);
}

void vqModuleHandle::operator delete(void* block) noexcept {
    vq_free(block);
}

} // namespace vidiv

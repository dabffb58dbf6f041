// The object frame's defaults: the answers of an object to the operations it does not provide,
// and the frame's teardown. The path operations are in module_path.cpp.
#include "module/module_handle.h"

#include "base/memory.h"
#include "hostlink/report.h"

#include <cerrno>

namespace vidiv {

// An object whose lock could not be made never served a call and is torn down unlocked.
vqModuleHandle::~vqModuleHandle() {
    const bool lockable = lockReady();
    if (lockable) {
        lockExclusive();
    }
    signature = 0;
    vq_free(path);
    path = nullptr;
    if (lockable) {
        unlock();
    }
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

// Until the frame widens narrow records, a narrow call is one the object does not support: it is
// reported with its name as the wide property defaults do, and fails.
bool vqModuleHandle::getPropertyA(ValueQueryA* query) {
    report_error(EINVAL, u"(property name: '%hs')", query->name);
    return false;
}

bool vqModuleHandle::setPropertyA(ValueAssignA* assignment) {
    report_error(EINVAL, u"(property name: '%hs')", assignment->name);
    return false;
}

bool vqModuleHandle::saveSettingsA(SaveArgsA* save) {
    report_error(EINVAL, u"(path: '%hs')", save->path);
    return false;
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

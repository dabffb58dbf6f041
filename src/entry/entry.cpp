// The call entry: answers the module-level codes itself and hands every object code to the
// addressed object once the registry has found it live. Reached only through the descriptor
// (descriptor.cpp).
#include "entry/entry.h"

#include "base/owned.h"
#include "format/widened_text.h"
#include "hostlink/report.h"
#include "logger/logger.h"
#include "module/object_registry.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace vidiv {
namespace {

// A logger named by the record's wide or narrow name: its handle is in the record, or null and
// reported. An object that could not be named goes again; the naming has reported its failure.
std::int32_t create_object(ObjCreateArgs* record, bool narrowName) {
    if (record == nullptr) {
        report_error_plain(EINVAL, u"[vqmodule]");
        return 0;
    }
    std::unique_ptr<vqModuleHandle> object = libvqLog::create();
    record->handle = handle_of(object.get());
    if (object == nullptr) {
        report_error_plain(ENOMEM, u"[vqmodule]");
        return 0;
    }
    bool named = false;
    if (!narrowName || record->nameA == nullptr) {
        named = object->setPath(narrowName ? nullptr : record->name);
    } else {
        const OwnedText wideName(widened_copy(record->nameA));
        named = wideName && object->setPath(wideName.get());
    }
    if (!named) {
        record->handle = 0;
        return 0;
    }
    if (!registry_add(std::move(object))) {
        record->handle = 0;
        report_error_plain(ENOMEM, u"[vqmodule]");
        return 0;
    }
    return 1;
}

// The object goes now, or when the last call in flight on it lets go.
std::int32_t destroy_object(const ObjectHandle* slot) {
    if (slot == nullptr) {
        return 0;
    }
    if (!registry_remove(*slot)) {
        report_error_plain(EINVAL, u"[vqmodule]");
        return 0;
    }
    return 1;
}

std::int32_t give_module_info(const ModuleInfo** slot) {
    if (slot == nullptr) {
        return 0;
    }
    *slot = &vqmoduleinfo;
    return 1;
}

bool run_object_operation(vqModuleHandle& object, std::uint32_t code, void* args) {
    switch (code) {
    case CALL_OBJ_GET:
        return object.getProperty(static_cast<ValueQuery*>(args));
    case CALL_OBJ_GET_A:
        return object.getPropertyA(static_cast<ValueQueryA*>(args));
    case CALL_OBJ_SET:
        return object.setProperty(static_cast<ValueAssign*>(args));
    case CALL_OBJ_SET_A:
        return object.setPropertyA(static_cast<ValueAssignA*>(args));
    case CALL_OBJ_SAVE_PATH: {
        SaveArgs save{*static_cast<const vq_wchar* const*>(args), 0, 0};
        return object.saveSettings(&save);
    }
    case CALL_OBJ_SAVE_PATH_A: {
        SaveArgsA save{*static_cast<const char* const*>(args), 0, 0};
        return object.saveSettingsA(&save);
    }
    case CALL_OBJ_SAVE:
        return object.saveSettings(static_cast<SaveArgs*>(args));
    case CALL_OBJ_SAVE_A:
        return object.saveSettingsA(static_cast<SaveArgsA*>(args));
    case CALL_OBJ_RESERVED1:
        return object.reservedCall1();
    default:
        return object.reservedCall2();
    }
}

// The codes from CALL_OBJ_GET to CALL_OBJ_RESERVED2; only the reserved calls take no record. Each
// operation takes the object's lock itself for as long as it needs it.
std::int32_t object_call(vqModuleHandle& object, std::uint32_t code, void* args) {
    if (args == nullptr && code != CALL_OBJ_RESERVED1 && code != CALL_OBJ_RESERVED2) {
        report_error(EINVAL, nullptr);
        return 0;
    }
    return run_object_operation(object, code, args) ? 1 : 0;
}

} // namespace

std::int32_t ModuleEntry(ObjectHandle target, std::uint32_t code, void* args,
                         std::uintptr_t extra) {
    switch (code) {
    case CALL_OBJ_CREATE:
        return create_object(static_cast<ObjCreateArgs*>(args), false);
    case CALL_OBJ_CREATE_A:
        return create_object(static_cast<ObjCreateArgs*>(args), true);
    case CALL_OBJ_DESTROY:
        return destroy_object(static_cast<const ObjectHandle*>(args));
    case CALL_MODULE_INFO:
        return give_module_info(static_cast<const ModuleInfo**>(args));
    default:
        break;
    }
    const ObjectCall call(target);
    vqModuleHandle* object = call.object();
    if (object == nullptr) {
        report_error_plain(EINVAL, u"[vqmodule] (!obj)");
        return 0;
    }
    if (code >= CALL_OBJ_GET && code <= CALL_OBJ_RESERVED2) {
        return object_call(*object, code, args);
    }
    return object->customCall(code, args, extra) ? 1 : 0;
}

} // namespace vidiv

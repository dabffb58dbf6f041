// The call entry: answers the module-level codes itself and hands every object code to the
// addressed object, under its lock where the code needs one. Reached only through the
// descriptor (descriptor.cpp).
#include "module/entry.h"

#include "base/memory.h"
#include "format/widened_text.h"
#include "hostlink/report.h"
#include "module/logger.h"

#include <cerrno>

namespace vidiv {
namespace {

// Pseudo-handles: never addresses of objects, never read.
bool is_pseudo_handle(ObjectHandle target) {
    const std::uint64_t value = target;
    return value < 0x10000 || (value >= 0xFFFF0000u && value <= 0xFFFFFFFFu);
}

// The object a handle addresses, or null when it fails the object test.
vqModuleHandle* live_object(ObjectHandle target) {
    if (is_pseudo_handle(target)) {
        return nullptr;
    }
    auto* object = reinterpret_cast<vqModuleHandle*>(target);
    return object->signature == OBJECT_SIGNATURE ? object : nullptr;
}

ObjectHandle handle_of(vqModuleHandle* object) {
    return reinterpret_cast<ObjectHandle>(object);
}

// Steps shared by both creates: the new object's handle is in the record, or null and reported.
vqModuleHandle* make_logger(ObjCreateArgs& record) {
    vqModuleHandle* object = libvqLog::create();
    record.handle = handle_of(object);
    if (object == nullptr) {
        report_error_plain(ENOMEM, u"[vqmodule]");
    }
    return object;
}

// An object that could not be named goes again and leaves a null handle; the naming has
// reported its own failure.
std::int32_t finish_create(ObjCreateArgs& record, vqModuleHandle* object, bool named) {
    if (!named) {
        record.handle = 0;
        delete object;
        return 0;
    }
    return 1;
}

std::int32_t create_object(ObjCreateArgs* record) {
    if (record == nullptr) {
        report_error_plain(EINVAL, u"[vqmodule]");
        return 0;
    }
    vqModuleHandle* object = make_logger(*record);
    if (object == nullptr) {
        return 0;
    }
    return finish_create(*record, object, object->setPath(record->name));
}

std::int32_t create_object_narrow(ObjCreateArgs* record) {
    if (record == nullptr) {
        report_error_plain(EINVAL, u"[vqmodule]");
        return 0;
    }
    vqModuleHandle* object = make_logger(*record);
    if (object == nullptr) {
        return 0;
    }
    char16_t* wideName = nullptr;
    if (record->nameA != nullptr) {
        wideName = widened_copy(record->nameA);
        if (wideName == nullptr) {
            return finish_create(*record, object, false);
        }
    }
    const bool named = object->setPath(wideName);
    vq_free(wideName);
    return finish_create(*record, object, named);
}

// The destructor takes the object's lock itself for the last steps of its teardown.
std::int32_t destroy_object(const ObjectHandle* slot) {
    if (slot == nullptr) {
        return 0;
    }
    vqModuleHandle* object = live_object(*slot);
    if (object == nullptr) {
        report_error_plain(EINVAL, u"[vqmodule]");
        return 0;
    }
    delete object;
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

// The codes from CALL_OBJ_GET to CALL_OBJ_RESERVED2: reads share the lock, everything else holds
// it alone; only the reserved calls take no record.
std::int32_t object_call(vqModuleHandle& object, std::uint32_t code, void* args) {
    const bool reads = code == CALL_OBJ_GET || code == CALL_OBJ_GET_A;
    const bool needsRecord = code != CALL_OBJ_RESERVED1 && code != CALL_OBJ_RESERVED2;
    if (reads) {
        object.lockShared();
    } else {
        object.lockExclusive();
    }
    if (needsRecord && args == nullptr) {
        report_error(EINVAL, nullptr);
        object.unlock();
        return 0;
    }
    const bool done = run_object_operation(object, code, args);
    object.unlock();
    return done ? 1 : 0;
}

} // namespace

std::int32_t ModuleEntry(ObjectHandle target, std::uint32_t code, void* args,
                         std::uintptr_t extra) {
    switch (code) {
    case CALL_OBJ_CREATE:
        return create_object(static_cast<ObjCreateArgs*>(args));
    case CALL_OBJ_CREATE_A:
        return create_object_narrow(static_cast<ObjCreateArgs*>(args));
    case CALL_OBJ_DESTROY:
        return destroy_object(static_cast<const ObjectHandle*>(args));
    case CALL_MODULE_INFO:
        return give_module_info(static_cast<const ModuleInfo**>(args));
    default:
        break;
    }
    vqModuleHandle* object = live_object(target);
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

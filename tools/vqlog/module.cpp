// The loaded module and a logger's calls through its entry (see module.h).
#include "module.h"

#include "system.h"

#include <cstdarg>
#include <vector>

namespace vqlog {

namespace {

// The argument list of the record's format holds the caller's values after `record`.
std::int32_t log_with_values(ModuleEntryFunction entry, ObjectHandle target, LogRecord* record,
                             ...) {
    va_list values;
    va_start(values, record);
    // The list lives in this frame, so record->args can be used only until va_end. The entry must
    // therefore be called from here, and each further log needs a fresh list.
    record->args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = entry(target, CALL_LOG, record, 0);
    va_end(values);
    return result;
}

} // namespace

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
    void* library = sys::load_library(path, error);
    if (library == nullptr) {
        return nullptr;
    }
    const auto* info = static_cast<const ModuleInfo*>(sys::find_symbol(library, "vqmoduleinfo"));
    // The version is read only after the tag has matched, so another library's symbol of the same
    // name is not taken for a descriptor.
    if (info == nullptr || info->tag != VQ_MODULE_TAG || info->entry == nullptr) {
        error = "it is no vidiv module (no descriptor \"vqmoduleinfo\" with its tag)";
    } else if ((info->version >> 24) != (VQ_MODULE_VERSION >> 24)) {
        error = "its version " + version_text(info->version) + " is not " +
                std::to_string(VQ_MODULE_VERSION >> 24) + ".x";
    } else {
        return std::unique_ptr<Module>(new Module(library, info));
    }
    // Both refusals end here. The descriptor lies inside the library, so the error text has to be
    // built from it before the unload.
    sys::unload_library(library);
    return nullptr;
}

Module::~Module() {
    sys::unload_library(library_);
}

std::string version_text(std::uint32_t version) {
    return std::to_string(version >> 24) + "." + std::to_string((version >> 16) & 0xFF) + "." +
           std::to_string((version >> 8) & 0xFF) + "." + std::to_string(version & 0xFF);
}

Logger::Logger(Module& module, const std::u16string& name) : module_(module) {
    ObjCreateArgs create{};
    create.name = name.c_str();
    // No object exists yet, so the target is 0 and the new handle comes back in the arguments. On
    // a zero result handle_ keeps its initial 0.
    if (module_.call(0, CALL_OBJ_CREATE, &create) != 0) {
        handle_ = create.handle;
    }
}

bool Logger::set(const std::u16string& name, const std::u16string& value) {
    ValueAssign assignment{name.c_str(), value.c_str()};
    return module_.call(handle_, CALL_OBJ_SET, &assignment) != 0;
}

// The module cuts a value to the buffer without saying so: a value that fills the buffer is
// read again with a bigger one.
bool Logger::get(const std::u16string& name, std::u16string& value) {
    constexpr std::size_t LIMIT = std::size_t{1} << 26;
    std::vector<char16_t> buffer(1024);
    for (;;) {
        buffer[0] = u'\0';
        ValueQuery query{name.c_str(), buffer.data(), static_cast<std::int32_t>(buffer.size()), 0};
        if (module_.call(handle_, CALL_OBJ_GET, &query) == 0) {
            return false;
        }
        value.assign(buffer.data());
        // With 1024 units, a text of 1022 is accepted, while one of 1023 may have been cut and is
        // read again with 8192. Growth ends at 2^28 units, which still fits the query's 32-bit
        // size.
        if (value.size() + 1 < buffer.size() || buffer.size() >= LIMIT) {
            return true;
        }
        buffer.assign(buffer.size() * 8, u'\0');
    }
}

bool Logger::save(const std::u16string& root) {
    SaveArgs save{root.c_str(), 0, 0};
    return module_.call(handle_, CALL_OBJ_SAVE, &save) != 0;
}

bool Logger::log(LogRecord& record, const char16_t* text) {
    // The text travels as a value and not as the format, so a percent sign in it is not read as a
    // conversion.
    record.format = u"%ls";
    return log_with_values(module_.info().entry, handle_, &record, text) != 0;
}

bool Logger::destroy() {
    // The handle goes by address in the arguments, as in creation, so a copy is passed and
    // handle() is 0 afterwards whatever the result. No destructor does this; the owner has to call
    // it while the Module still exists.
    ObjectHandle handle = handle_;
    handle_ = 0;
    return module_.call(0, CALL_OBJ_DESTROY, &handle) != 0;
}

} // namespace vqlog

// Benchmarks: the module's logger on a file; see module_logger.h.
#include "module_logger.h"

#include "module_library.h"
#include "vqhost/reference_host.h"

#include <cstdarg>
#include <utility>
#include <vector>

namespace bench {
namespace {

// Creates, configures, uses and destroys one logger, all through the module's single entry
// function. The constructor stops at the first failure and leaves the reason in error_, so callers
// must check error() before log(), which uses the module and handle unchecked. Reports are found
// by scanning the host's recorded calls from the position noted at construction. Text is widened
// char by char, which suits ASCII only.
std::u16string widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::int32_t call_log(const ModuleInfo* module, ObjectHandle logger, const char16_t* format, ...) {
    va_list values;
    va_start(values, format);
    LogRecord record{};
    record.level = 5;
    record.file = SOURCE_FILE;
    record.line = SOURCE_LINE;
    record.function = FUNCTION;
    record.format = format;
    // The record borrows the argument list, so the entry must run before va_end.
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = module->entry(logger, CALL_LOG, &record, 0);
    va_end(values);
    return result;
}

} // namespace

ModuleLogger::ModuleLogger(const std::string& file, std::int32_t maxFileSize) {
    module_ = load_module(error_);
    if (module_ == nullptr) {
        return;
    }
    vqhost_set_echo(0);
    // Noted before the logger is created, so reports raised during creation and setup count too.
    firstCall_ = vqhost_call_count();
    ObjCreateArgs create{};
    create.name = u"bench";
    if (module_->entry(0, CALL_OBJ_CREATE, &create, 0) != 1 || create.handle == 0) {
        error_ = "the module created no logger";
        return;
    }
    // Stored before the properties are set, so the destructor still destroys a logger that refused
    // one.
    handle_ = create.handle;
    std::vector<std::pair<const char16_t*, std::u16string>> settings{{u"ident", IDENT}};
    if (maxFileSize > 0) {
        settings.emplace_back(u"maxfilesize", widen(std::to_string(maxFileSize)));
        settings.emplace_back(u"maxfilenum", u"3");
    }
    // Added last, so any rotation limits are assigned before the file.
    settings.emplace_back(u"file", widen(file));
    for (const auto& [property, value] : settings) {
        ValueAssign assignment{property, value.c_str()};
        if (module_->entry(handle_, CALL_OBJ_SET, &assignment, 0) != 1) {
            error_ = "the logger refused a property";
            return;
        }
    }
}

ModuleLogger::~ModuleLogger() {
    // A nonzero handle also implies that the module was loaded.
    if (handle_ != 0) {
        module_->entry(0, CALL_OBJ_DESTROY, &handle_, 0);
    }
}

std::int32_t ModuleLogger::log(const char16_t* client) {
    return call_log(module_, handle_, MESSAGE_FORMAT, REQUEST, client);
}

std::size_t ModuleLogger::reports() const {
    std::size_t found = 0;
    for (std::size_t index = firstCall_; index < vqhost_call_count(); ++index) {
        const HostCall* call = vqhost_call_at(index);
        found += call != nullptr && call->code == CALL_HOST_REPORT ? 1 : 0;
    }
    return found;
}

std::string ModuleLogger::firstReport() const {
    for (std::size_t index = firstCall_; index < vqhost_call_count(); ++index) {
        const HostCall* call = vqhost_call_at(index);
        if (call != nullptr && call->code == CALL_HOST_REPORT) {
            std::string text = "code " + std::to_string(call->reportCode) + ": ";
            for (const vq_wchar* at = call->text; at != nullptr && *at != 0; ++at) {
                // Characters outside ASCII become '?', keeping the text printable as narrow
                // characters.
                text += *at < 0x80 ? static_cast<char>(*at) : '?';
            }
            return text;
        }
    }
    return {};
}

} // namespace bench

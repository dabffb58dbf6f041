// Benchmarks: the module's logger on a file; see module_logger.h.
#include "module_logger.h"

#include "vqhost/reference_host.h"

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>

namespace bench {
namespace {

// Loaded once and kept for the life of the process.
const ModuleInfo* load_module(std::string& error) {
    static void* library = dlopen(VIDIV_BENCH_BIN_DIR "/vidiv.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("cannot load the module: ") + dlerror();
        return nullptr;
    }
    auto* info = static_cast<const ModuleInfo*>(dlsym(library, "vqmoduleinfo"));
    if (info == nullptr) {
        error = "the module exports no vqmoduleinfo";
    }
    return info;
}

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
    // A name of its own per logger, so that earlier settings in the tree do not carry over.
    static std::atomic<int> made{0};
    const std::u16string name = u"bench" + widen(std::to_string(made.fetch_add(1)));
    vqhost_set_echo(0);
    vqhost_config_put((name + u"/log/file").c_str(), widen(file).c_str());
    vqhost_config_put((name + u"/log/ident").c_str(), IDENT);
    if (maxFileSize > 0) {
        vqhost_config_put((name + u"/log/maxfilesize").c_str(),
                          widen(std::to_string(maxFileSize)).c_str());
        vqhost_config_put((name + u"/log/maxfilenum").c_str(), u"3");
    }
    firstCall_ = vqhost_call_count();
    ObjCreateArgs create{};
    create.name = name.c_str();
    if (module_->entry(0, CALL_OBJ_CREATE, &create, 0) != 1 || create.handle == 0) {
        error_ = "the module created no logger";
        return;
    }
    handle_ = create.handle;
}

ModuleLogger::~ModuleLogger() {
    if (handle_ != 0) {
        module_->entry(0, CALL_OBJ_DESTROY, &handle_, 0);
    }
}

std::int32_t ModuleLogger::log() {
    return call_log(module_, handle_, MESSAGE_FORMAT, REQUEST, CLIENT);
}

std::size_t ModuleLogger::reports() const {
    std::size_t found = 0;
    for (std::size_t index = firstCall_; index < vqhost_call_count(); ++index) {
        const HostCall* call = vqhost_call_at(index);
        found += call != nullptr && call->code == CALL_HOST_REPORT ? 1 : 0;
    }
    return found;
}

std::string ModuleLogger::first_report() const {
    for (std::size_t index = firstCall_; index < vqhost_call_count(); ++index) {
        const HostCall* call = vqhost_call_at(index);
        if (call != nullptr && call->code == CALL_HOST_REPORT) {
            std::string text = "code " + std::to_string(call->reportCode) + ": ";
            for (const vq_wchar* at = call->text; at != nullptr && *at != 0; ++at) {
                text += *at < 0x80 ? static_cast<char>(*at) : '?';
            }
            return text;
        }
    }
    return {};
}

} // namespace bench

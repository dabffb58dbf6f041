// Test support: the loaded module and the preloaded host; see module_loader.h.
#include "support/module_loader.h"

#include "support/dynamic_library.h"

#include <gtest/gtest.h>

#include <cstdarg>

namespace vidiv::test {

namespace {

// Keeps one host library open in process-wide state and drives the module through the descriptor
// it exports. A host is opened by full path, then compared with what a load by plain name yields,
// and the three variables here change only once both agree, so a failed preload leaves them as
// they were. A LoadedModule gets its library handle and descriptor together or not at all, and its
// log calls build a record and pass it through the descriptor's entry.
void* preloadedHost = nullptr;
std::string preloadedVariant;
unsigned preloads = 0;

} // namespace

bool preload_host(const char* variant) {
    std::string name = variant != nullptr ? variant : "";
    if (preloadedHost != nullptr) {
        if (name == preloadedVariant) {
            return true;
        }
        ADD_FAILURE() << "the host '" << preloadedVariant << "' is preloaded already";
        return false;
    }
    std::string path = bin_path(name.empty() ? HOST_FILE_NAME
                                             : "variants" + std::string(1, PATH_SEPARATOR) + name +
                                                   PATH_SEPARATOR + HOST_FILE_NAME);
    void* host = open_library(path);
    if (host == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << last_error();
        return false;
    }
    // This second open only tests which instance the plain name resolves to. It takes a reference
    // of its own, which is dropped at once, so a single reference stays for
    // release_preloaded_host() to close.
    void* byPlainName = open_library(HOST_FILE_NAME);
    if (byPlainName != nullptr) {
        close_library(byPlainName);
    }
    if (byPlainName != host) {
        close_library(host);
        ADD_FAILURE() << "a load of " << HOST_FILE_NAME << " by plain name does not get " << path
                      << " (another instance is loaded, or none is found)";
        return false;
    }
    preloadedHost = host;
    preloadedVariant = name;
    // Releasing does not lower this count, so a caller can notice a new preload even when the
    // handle compares equal to the old one.
    ++preloads;
    return true;
}

void release_preloaded_host() {
    if (preloadedHost != nullptr) {
        close_library(preloadedHost);
        preloadedHost = nullptr;
        preloadedVariant.clear();
    }
}

void* preloaded_host() {
    return preloadedHost;
}

unsigned preload_count() {
    return preloads;
}

LoadedModule::LoadedModule() {
    std::string path = bin_path(MODULE_FILE_NAME);
    void* library = open_library(path);
    if (library == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << last_error();
        return;
    }
    info_ = static_cast<const ModuleInfo*>(find_symbol(library, "vqmoduleinfo"));
    if (info_ == nullptr) {
        close_library(library);
        ADD_FAILURE() << path << " exports no vqmoduleinfo";
        return;
    }
    // Set last, so that loaded() implies a non-null info_, which call() and info() dereference.
    library_ = library;
}

LoadedModule::~LoadedModule() {
    unload();
}

std::int32_t LoadedModule::call(ObjectHandle target, std::uint32_t code, void* args,
                                std::uintptr_t extra) {
    return loaded() ? info_->entry(target, code, args, extra) : 0;
}

std::int32_t LoadedModule::log(ObjectHandle logger, LogLevel level, const char16_t* format, ...) {
    va_list values;
    va_start(values, format);
    LogRecord record{};
    record.level = level;
    record.format = format;
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    // The call must come before va_end, because record.args is made from values.
    const std::int32_t result = call(logger, CALL_LOG, &record);
    va_end(values);
    return result;
}

std::int32_t LoadedModule::log(ObjectHandle logger, LogLevel level, const char* format, ...) {
    va_list values;
    va_start(values, format);
    LogRecord record{};
    record.level = level;
    record.formatA = format;
    record.args = VQ_ARGS_FROM_VA_LIST(values);
    const std::int32_t result = call(logger, CALL_LOG_A, &record);
    va_end(values);
    return result;
}

void LoadedModule::unload() {
    // Both pointers are cleared since the descriptor lies inside the library. The check lets the
    // destructor run after an explicit unload().
    if (library_ != nullptr) {
        close_library(library_);
        library_ = nullptr;
        info_ = nullptr;
    }
}

} // namespace vidiv::test

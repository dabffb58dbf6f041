// vqlog's side of the module's boundary: the module loaded through the platform's loader with
// its descriptor checked, and a logger driven through the call entry, as any host does it.
// Caller: main.cpp.
#pragma once

#include "vqlog/vqlog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vqlog {

class Module {
public:
    // Null with a reason in error when the file cannot be loaded or is no vidiv module.
    static std::unique_ptr<Module> load(const std::string& path, std::string& error);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const ModuleInfo& info() const { return *info_; }
    std::int32_t call(ObjectHandle target, std::uint32_t code, void* args) {
        return info_->entry(target, code, args, 0);
    }

private:
    Module(void* library, const ModuleInfo* info) : library_(library), info_(info) {}

    void* library_;
    const ModuleInfo* info_;
};

// "7.2.10.0" for 0x07020A00.
std::string version_text(std::uint32_t version);

class Logger {
public:
    // handle() is 0 when the module did not create it.
    Logger(Module& module, const std::u16string& name);
    ObjectHandle handle() const { return handle_; }

    bool set(const std::u16string& name, const std::u16string& value);
    // The whole value, however long.
    bool get(const std::u16string& name, std::u16string& value);
    bool save(const std::u16string& root);
    // One record whose message is the format "%ls" with text as its one value.
    bool log(LogRecord& record, const char16_t* text);
    bool destroy();

private:
    Module& module_;
    ObjectHandle handle_ = 0;
};

} // namespace vqlog

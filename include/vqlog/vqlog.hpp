// The C++ API for hosts of the vidiv logging module: C++17 and later, header-only, over the C
// helpers of vqlog_host.h.
//
//     vqlog::Module vidiv;                                      // the installed module
//     vqlog::Logger log(vidiv, "app", {{"file", "app.log"}});
//     log.info(VQLOG_HERE, "user %s logged in", "alice");
//
// A Module loads the module (the installed one, VQLOG_MODULE_PATH, or one given by its path) and
// checks its descriptor; the host library that the module reports through is loaded with it from
// the module's directory. A Logger owns one logger of the module, created by name; it keeps its
// module loaded, so the two may go in any order.
//
// Failures to load or create throw vqlog::Error, whose what() says why: a constructor has no
// answer to give, and so a Module or Logger that exists is always one that works, and a host's
// few lines need no check to be sure of that. The calls on a live logger (set, save, the log
// calls) answer as the module's entry does, true or false, and never throw: a log line that
// fails never stops the host's own work, and the module has reported why to the host library.
// The log calls may come from any thread; the rest, on one module, from one thread at a time.
//
// The log calls take the caller's source position first: VQLOG_HERE. A position given by default
// cannot be had: a defaulted parameter cannot follow the values of a printf format (C++20's
// std::source_location has the same limit), and the compiler checks the values only of a C
// variadic function whose format is a literal. Narrow formats are C's printf ("%s" a char*, "%c"
// a char, "%ls" a wchar_t*), checked by the compiler against their values and written as UTF-8
// whatever the locale; wide formats (u"...") are the module's own dialect (docs/host-boundary.md)
// and unchecked. Every other text is UTF-8.
#ifndef VQLOG_VQLOG_HPP
#define VQLOG_VQLOG_HPP

#include "vqlog_host.h"

#include <cstdarg>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vqlog {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record's source position; every part may be null (0 for the line).
struct Where {
    const char* file;
    int line;
    const char* function;
};

#define VQLOG_HERE (::vqlog::Where{__FILE__, __LINE__, __func__})

// Property names and their values (docs/properties.md).
using Properties = std::initializer_list<std::pair<std::string_view, std::string_view>>;

class Module {
public:
    explicit Module(const std::string& pathUtf8 = VQLOG_MODULE_PATH) : loaded_(load(pathUtf8)) {}
    // Copies share the loaded module. A move copies too, so that no Module is ever empty.
    Module(const Module&) = default;
    Module& operator=(const Module&) = default;
    ~Module() = default;

    // The reference host's configuration file into the host's tree, which loggers created after
    // it read their settings from; and the tree, with what loggers saved into it, into the file.
    // Both throw Error with the host library's reason.
    void loadConfig(const std::string& pathUtf8) const {
        if (!vqlog_config_load(loaded_.get(), pathUtf8.c_str())) {
            throw Error(loaded_->error);
        }
    }
    void saveConfig(const std::string& pathUtf8) const {
        if (!vqlog_config_save(loaded_.get(), pathUtf8.c_str())) {
            throw Error(loaded_->error);
        }
    }

    // The descriptor, for calls straight through the boundary.
    const ModuleInfo& info() const noexcept { return *loaded_->info; }

private:
    friend class Logger;

    static std::shared_ptr<VqlogModule> load(const std::string& path) {
        std::shared_ptr<VqlogModule> loaded(new VqlogModule(vqlog_load(path.c_str())),
                                            [](VqlogModule* module) {
                                                vqlog_unload(module);
                                                delete module;
                                            });
        if (loaded->info == nullptr) {
            throw Error(loaded->error);
        }
        return loaded;
    }

    std::shared_ptr<VqlogModule> loaded_;
};

class Logger {
public:
    // Creates the logger `name`, which reads its settings from the host's configuration tree
    // under that name, then sets `properties` in their order. Throws Error when the module
    // creates no logger or refuses a property (the logger is then destroyed again).
    Logger(const Module& module, std::string_view name, Properties properties = {})
        : owned_(module.loaded_, std::string(name)) {
        for (const auto& [property, value] : properties) {
            if (!set(property, value)) {
                throw Error(owned_.module->error);
            }
        }
    }

    bool set(std::string_view name, std::string_view value) const {
        const VqlogLogger log = owned_.c();
        return vqlog_set(&log, std::string(name).c_str(), std::string(value).c_str()) != 0;
    }

    // Saves the settings into the host's configuration tree under `root`, or the logger's own
    // name, which the next logger of that name reads (Module::saveConfig writes the tree out).
    bool save() const { return save(owned_.name); }
    bool save(std::string_view root) const {
        const VqlogLogger log = owned_.c();
        return vqlog_save(&log, std::string(root).c_str()) != 0;
    }

    ObjectHandle handle() const noexcept { return owned_.handle; }

// The narrow and the wide log call `method`, whose parameters before the format are the rest of
// the macro's; the format is parameter FORMAT and its values begin at VALUES (the object is 1).
#define VQLOG_LOG_CALLS_(method, level, FORMAT, VALUES, ...)                                       \
    VQLOG_PRINTF_CHECK(FORMAT, VALUES) bool method(__VA_ARGS__, const char* format, ...) const {   \
        va_list values;                                                                            \
        va_start(values, format);                                                                  \
        const bool written = vwrite(level, where, format, values);                                 \
        va_end(values);                                                                            \
        return written;                                                                            \
    }                                                                                              \
    bool method(__VA_ARGS__, const vq_wchar* format, ...) const {                                  \
        va_list values;                                                                            \
        va_start(values, format);                                                                  \
        const bool written = vwrite(level, where, format, values);                                 \
        va_end(values);                                                                            \
        return written;                                                                            \
    }

    VQLOG_LOG_CALLS_(error, VQLOG_LEVEL_ERRO, 3, 4, const Where& where)
    VQLOG_LOG_CALLS_(warning, VQLOG_LEVEL_WARN, 3, 4, const Where& where)
    VQLOG_LOG_CALLS_(info, VQLOG_LEVEL_INFO, 3, 4, const Where& where)
    VQLOG_LOG_CALLS_(debug, VQLOG_LEVEL_DBG1, 3, 4, const Where& where)
    // At any level (docs/levels.md).
    VQLOG_LOG_CALLS_(write, level, 4, 5, LogLevel level, const Where& where)
#undef VQLOG_LOG_CALLS_

    // For a host's own variadic wrappers. A logger that was moved from writes nothing.
    bool vwrite(LogLevel level, const Where& where, const char* format, va_list values) const {
        return owned_.module != nullptr &&
               vqlog_vprintf_to(owned_.module->info, owned_.handle, level, where.file, where.line,
                                where.function, format, values) != 0;
    }
    bool vwrite(LogLevel level, const Where& where, const vq_wchar* format, va_list values) const {
        return owned_.module != nullptr &&
               vqlog_vlog(owned_.module->info, owned_.handle, level, where.file, where.line,
                          where.function, format, values) != 0;
    }

private:
    // The logger's handle with the module that keeps it, destroyed with it: also when the
    // constructor of the Logger throws.
    struct Owned {
        Owned(std::shared_ptr<VqlogModule> loaded, std::string loggerName)
            : module(std::move(loaded)), name(std::move(loggerName)),
              handle(vqlog_create_handle(module.get(), name.c_str())) {
            if (handle == 0) {
                throw Error(module->error);
            }
        }
        Owned(Owned&& other) noexcept
            : module(std::move(other.module)), name(std::move(other.name)),
              handle(std::exchange(other.handle, 0)) {}
        Owned& operator=(Owned&& other) noexcept {
            if (this != &other) {
                destroy();
                module = std::move(other.module);
                name = std::move(other.name);
                handle = std::exchange(other.handle, 0);
            }
            return *this;
        }
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        ~Owned() { destroy(); }

        VqlogLogger c() const noexcept { return VqlogLogger{module.get(), handle}; }
        void destroy() noexcept {
            if (handle != 0) {
                VqlogLogger log = c();
                vqlog_destroy(&log);
                handle = 0;
            }
        }

        std::shared_ptr<VqlogModule> module;
        std::string name;
        ObjectHandle handle;
    };

    Owned owned_;
};

} // namespace vqlog

#endif // VQLOG_VQLOG_HPP

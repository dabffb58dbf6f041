// vqlog, the command-line host of the vidiv module: it loads the module through the platform's
// loader, gives it the reference host's configuration tree, and logs its message (the arguments
// joined), or the lines of a file, of its standard input or of a command's output, through one
// logger. The manual is docs/vqlog.md.
#include "command.h"
#include "event_source_registry.h"
#include "exit_status.h"
#include "help.h"
#include "levels.h"
#include "line_reader.h"
#include "module.h"
#include "options.h"
#include "reports.h"
#include "syslog_forward.h"
#include "syslog_rule.h"
#include "system.h"
#include "text.h"

#include "vqhost/reference_host.h"

#include <algorithm>
#include <thread>

namespace vqlog {

namespace {

// Every line of vqlog's own on standard error: the names and values in it are shown with their
// control characters escaped, as in the reports, so that each message stays one line.
void say(const std::string& message) {
    end_repeated_report();
    sys::write_diagnostic("vqlog: " + escaped(message) + "\n");
}

// Serves both a command line that does not parse and an option value that a rule builder refuses
// later. The hint is written directly, so it carries no "vqlog: " prefix.
int usage_error(const std::string& message) {
    say(message);
    sys::write_diagnostic("Try 'vqlog --help'.\n");
    return EXIT_USAGE;
}

// Reports the failure itself, so callers only have to turn false into EXIT_SYSTEM.
bool print(const std::string& text) {
    std::string error;
    if (!sys::write_output(text, error)) {
        say("cannot write standard output: " + error);
        return false;
    }
    return true;
}

std::string module_path(const Options& options) {
    if (!options.modulePath.empty()) {
        return options.modulePath;
    }
    const std::string directory = sys::program_directory();
    // With no known program directory the bare file name is used, without a separator in front
    // that would make it a path from the root.
    return directory.empty() ? sys::MODULE_FILE_NAME
                             : directory + sys::PATH_SEPARATOR + sys::MODULE_FILE_NAME;
}

// The level of a command's standard error: syslog's err.
constexpr std::int32_t ERROR_LEVEL = 3;

class Run {
public:
    explicit Run(const Options& options) : options_(options) {}

    int start() {
        // These actions are settled before the configuration is read or the module loaded, so they
        // work even where either of those would fail.
        switch (options_.action) {
        case Action::HELP:
            return print(HELP_TEXT) ? EXIT_OK : EXIT_SYSTEM;
        case Action::SYSLOG_CONFIG:
            return syslogConfig();
        case Action::SYSLOG_FORWARD:
            return syslogForward();
        default:
            break;
        }
        // The configuration tree is filled before the module is loaded, and a file that exists but
        // cannot be read ends the run here.
        if (!loadConfiguration()) {
            return EXIT_SYSTEM;
        }
        print_reports();
        const std::string path = module_path(options_);
        std::string error;
        module_ = Module::load(path, error);
        if (!module_) {
            say("cannot load the module '" + path + "': " + error);
            return EXIT_SYSTEM;
        }
        // The event source is entered with the path that has just been loaded, so a path that does
        // not load never gets into the system's configuration.
        switch (options_.action) {
        case Action::VERSION:
            return version(path);
        case Action::REGISTER_EVENT_SOURCE:
        case Action::UNREGISTER_EVENT_SOURCE:
            return eventSource(path);
        default:
            return withLogger();
        }
    }

private:
    int syslogConfig() {
        std::string rule;
        std::string error;
        // A refusal concerns the value given on the command line, hence a usage error and not a
        // system one.
        if (!syslog_rule(options_.syslogFile, rule, error)) {
            return usage_error(error);
        }
        return print(rule) ? EXIT_OK : EXIT_SYSTEM;
    }

    int syslogForward() {
        std::string rule;
        std::string error;
        if (!syslog_forward_rule(options_.syslogServer, rule, error)) {
            return usage_error(error);
        }
        return print(rule) ? EXIT_OK : EXIT_SYSTEM;
    }

    // A file that does not exist yet is an empty tree, which --save then creates.
    bool loadConfiguration() {
        const std::string& file = options_.configPath;
        // vqhost_config_load returns nonzero for success. The tests run in order, so it is called
        // only for a file that was named and exists.
        if (file.empty() || !sys::file_exists(file) || vqhost_config_load(file.c_str()) != 0) {
            return true;
        }
        say(std::string("cannot read the configuration file: ") + vqhost_config_error());
        return false;
    }

    int version(const std::string& path) {
        const ModuleInfo& info = module_->info();
        // print does not escape, so the path and the module's name are escaped here to keep each
        // on its line.
        return print("vqlog " VQLOG_VERSION "\nmodule " + escaped(path) + ": " +
                     escaped(info.name) + " " + version_text(info.version) + "\n")
                   ? EXIT_OK
                   : EXIT_SYSTEM;
    }

    int eventSource(const std::string& path) {
        // The branch not taken is still compiled but its calls need no definition, which lets this
        // link where the registry functions are only declared.
        if constexpr (!sys::HAS_EVENT_LOG_REGISTRY) {
            return EXIT_USAGE; // the options are refused on this system

        } else {
            std::string error;
            if (options_.action == Action::REGISTER_EVENT_SOURCE) {
                if (!sys::register_event_source(path, error)) {
                    say("cannot enter the event source \"VQ log\": " + error);
                    return EXIT_SYSTEM;
                }
                return EXIT_OK;
            }
            bool existed = false;
            if (!sys::unregister_event_source(existed, error)) {
                say("cannot remove the event source \"VQ log\": " + error);
                return EXIT_SYSTEM;
            }
            // A missing entry is mentioned but still counts as success: the requested state holds
            // either way.
            if (!existed) {
                say("the event source \"VQ log\" was not entered");
            }
            return EXIT_OK;
        }
    }

    int withLogger() {
        const std::u16string name = to_utf16(options_.name);
        Logger logger(*module_, name);
        if (logger.handle() == 0) {
            say("the module did not create the logger '" + options_.name + "'");
            return EXIT_CALL_FAILED;
        }
        int status = configure(logger);
        if (status == EXIT_OK) {
            if (!options_.gets.empty()) {
                status = get(logger);
            } else if (!options_.messages.empty()) {
                status = logMessage(logger);
            } else if (!options_.inputFile.empty()) {
                status = logFile(logger);
            } else if (!options_.command.empty()) {
                status = logCommand(logger);
            } else if (!options_.save) {
                status = logLines(logger, recordTemplate(), options_.level, sys::read_input,
                                  "standard input");
            }
        }
        if (status == EXIT_OK && options_.save) {
            status = save(logger, name);
        }
        if (!logger.destroy()) {
            status = std::max<int>(status, EXIT_CALL_FAILED);
        }
        return status;
    }

    // Property writes in order; the first that fails ends the run before anything is logged.
    int configure(Logger& logger) {
        for (const auto& [property, value] : options_.writes) {
            if (!logger.set(to_utf16(property), to_utf16(value))) {
                say("the module refused the property write '" + property + "'");
                return EXIT_CALL_FAILED;
            }
        }
        return EXIT_OK;
    }

    // Each value on a line of its own, in the order asked; an unknown name leaves its line out.
    int get(Logger& logger) {
        int status = EXIT_OK;
        for (const std::string& name : options_.gets) {
            std::u16string value;
            if (!logger.get(to_utf16(name), value)) {
                say("the module has no property '" + name + "'");
                status = std::max<int>(status, EXIT_CALL_FAILED);
            } else if (!print(to_utf8(value) + "\n")) {
                return EXIT_SYSTEM;
            }
        }
        return status;
    }

    LogRecord recordTemplate() {
        // The record holds bare pointers into these two members. It stays valid while the Run
        // lives and until this method is called again, which assigns them anew.
        sourceFile_ = sys::locale_text(options_.sourceFile);
        sourceFunction_ = sys::locale_text(options_.sourceFunction);
        LogRecord record{};
        record.file = sourceFile_.c_str();
        record.line = options_.sourceLine;
        record.function = sourceFunction_.c_str();
        return record;
    }

    // One record of the text; with -s its copy on standard error, whether or not the filter
    // keeps it.
    bool logText(Logger& logger, LogRecord record, std::string_view text) {
        if (options_.copyToStderr) {
            sys::write_diagnostic(std::string(text) + "\n");
        }
        std::u16string wide;
        append_utf16(wide, text);
        return logger.log(record, wide.c_str());
    }

    int logMessage(Logger& logger) {
        std::string message;
        for (const std::string& word : options_.messages) {
            message += message.empty() ? "" : " ";
            message += word;
        }
        LogRecord record = recordTemplate();
        record.level = options_.level;
        return logText(logger, record, message) ? EXIT_OK : EXIT_CALL_FAILED;
    }

    int logFile(Logger& logger) {
        sys::Stream file = 0;
        std::string error;
        if (!sys::open_file(options_.inputFile, file, error)) {
            say("cannot read the file '" + options_.inputFile + "': " + error);
            return EXIT_SYSTEM;
        }
        const int status = logLines(
            logger, recordTemplate(), options_.level,
            [file](char* buffer, std::size_t size, std::string& readError) {
                return sys::read_stream(file, buffer, size, readError);
            },
            "the file '" + options_.inputFile + "'");
        sys::close_stream(file);
        return status;
    }

    // The command's standard error in a thread of its own, so that neither pipe fills while the
    // other is read: each stream's lines keep their order, the two streams' lines mix as they come.
    int logCommand(Logger& logger) {
        sys::Command command;
        std::string error;
        if (!sys::start_command(options_.command, command, error)) {
            say("cannot run '" + options_.command.front() + "': " + error);
            return EXIT_NOT_STARTED;
        }
        const LogRecord source = recordTemplate();
        auto reading = [](sys::Stream stream) {
            return [stream](char* buffer, std::size_t size, std::string& readError) {
                return sys::read_stream(stream, buffer, size, readError);
            };
        };
        int errorsStatus = EXIT_OK;
        std::thread errors([&] {
            errorsStatus = logLines(logger, source, ERROR_LEVEL, reading(command.errors),
                                    "the command's standard error");
        });
        const int outputStatus = logLines(logger, source, options_.level, reading(command.output),
                                          "the command's standard output");
        errors.join();
        const int commandStatus = sys::finish_command(command);
        return commandStatus != 0 ? commandStatus : std::max(outputStatus, errorsStatus);
    }

    // A record per line at the given level, or at the level of a prefix the line begins with.
    int logLines(Logger& logger, const LogRecord& source, std::int32_t level, ReadFunction read,
                 const std::string& what) {
        LineReader reader(std::move(read));
        bool allLogged = true;
        std::string_view line;
        while (reader.next(line)) {
            if (options_.skipEmpty && line.empty()) {
                continue;
            }
            LogRecord record = source;
            record.level = level;
            take_level_prefix(line, options_.syslogPriorities, record.level);
            allLogged = logText(logger, record, line) && allLogged;
        }
        if (reader.failed()) {
            say("cannot read " + what + ": " + reader.error());
            return EXIT_SYSTEM;
        }
        return allLogged ? EXIT_OK : EXIT_CALL_FAILED;
    }

    int save(Logger& logger, const std::u16string& root) {
        // The module first puts its settings into the host's tree; only then is the tree written
        // to the file. In the other order the file would lack them.
        if (!logger.save(root)) {
            say("the module did not save the settings of '" + options_.name + "'");
            return EXIT_CALL_FAILED;
        }
        // Here 0 means failure, as with vqhost_config_load.
        if (vqhost_config_save(options_.configPath.c_str()) == 0) {
            say(std::string("cannot write the configuration file: ") + vqhost_config_error());
            return EXIT_SYSTEM;
        }
        return EXIT_OK;
    }

    const Options& options_;
    std::unique_ptr<Module> module_;
    std::string sourceFile_;
    std::string sourceFunction_;
};

} // namespace

} // namespace vqlog

int main(int argc, char** argv) {
    using namespace vqlog;
    sys::prepare_process();
    Options options;
    std::string error;
    if (!parse_options(sys::arguments(argc, argv), options, error)) {
        return usage_error(error);
    }
    const int status = Run(options).start();
    end_repeated_report();
    return status;
}

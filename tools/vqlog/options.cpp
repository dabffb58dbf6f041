// Parses vqlog's command line (see options.h). Options may come before, between and after the
// messages; "--" ends them.
#include "options.h"

#include "levels.h"
#include "numbers.h"
#include "property_values.h"
#include "system.h"

#include <functional>

namespace vqlog {

namespace {

// Walks the arguments once and fills the caller's Options, sorting each argument into a message, a
// long option or a short one. A handler that takes its value from the next argument moves the
// shared index past it. The handlers return false once an error text is stored, which ends the
// walk. Conflicts between logging arguments and an action are only noted on the way and judged
// after the last argument, so their order on the line does not matter.
struct Parser {
    const std::vector<std::string>& arguments;
    Options& options;
    std::string& error;
    std::size_t at = 0;
    // The first argument that only a logging run takes, for the message when an action stands
    // beside it.
    std::string firstLoggingArgument;
    // The argument that set the current action, kept so that a conflict message can name both
    // sides.
    std::string actionArgument;

    // Returns false so that a handler can store the message and give up in one statement.
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    void noteLogging(const std::string& argument) {
        if (firstLoggingArgument.empty()) {
            firstLoggingArgument = argument;
        }
    }

    bool setAction(Action action, const std::string& argument) {
        // LOG doubles as "no action chosen yet". Repeating the same action is accepted; a second,
        // different one is refused.
        if (options.action != Action::LOG && options.action != action) {
            return fail("'" + argument + "' cannot be combined with '" + actionArgument + "'");
        }
        options.action = action;
        actionArgument = argument;
        return true;
    }

    // The value of an option: after "=" in the same argument, or the next argument.
    bool valueOf(const std::string& option, const std::optional<std::string>& attached,
                 std::string& value) {
        if (attached) {
            value = *attached;
            return true;
        }
        // The next argument is taken whatever it looks like: "--name --save" sets the name to
        // "--save".
        if (at + 1 >= arguments.size()) {
            return fail("'" + option + "' needs a value");
        }
        // The index stays on the value, and the loop's own increment then steps over it.
        value = arguments[++at];
        return true;
    }

    bool parseWrite(const std::string& text) {
        const std::size_t equals = text.find('=');
        // Only the first "=" splits, so "a=b=c" writes "b=c" to a. An empty value is allowed here,
        // an empty name is not.
        if (equals == std::string::npos || equals == 0) {
            return fail("-o needs NAME=VALUE, not '" + text + "'");
        }
        std::string name = text.substr(0, equals);
        std::string value = text.substr(equals + 1);
        // The check may rewrite the value, for example "64K" to "65536" for maxfilesize, so it has
        // to run before the pair is stored. On failure it has already set the error.
        if (!checked_property_value(name, value, error)) {
            return false;
        }
        options.writes.emplace_back(std::move(name), std::move(value));
        return true;
    }

    // FILE:LINE:FUNCTION, split at the first ":LINE:" so that a drive letter in the file and a
    // "::" in the function survive.
    bool parseSource(const std::string& text) {
        for (std::size_t colon = text.find(':'); colon != std::string::npos;
             colon = text.find(':', colon + 1)) {
            const std::size_t next = text.find(':', colon + 1);
            if (next == std::string::npos) {
                break;
            }
            std::int32_t line = 0;
            // For "C:\a.cpp:12:ns::f" the first try reads "\a.cpp", which is no number; the second
            // reads "12" and leaves "C:\a.cpp" and "ns::f". The options are written only once a
            // line number is found.
            if (parse_int32(text.substr(colon + 1, next - colon - 1), line)) {
                options.sourceFile = text.substr(0, colon);
                options.sourceLine = line;
                options.sourceFunction = text.substr(next + 1);
                return true;
            }
        }
        return fail("--source needs FILE:LINE:FUNCTION, not '" + text + "'");
    }

    bool parseLong(const std::string& argument) {
        // Without "=" the position is npos and substr returns the whole argument.
        const std::size_t equals = argument.find('=');
        const std::string option = argument.substr(0, equals);
        // Being optional keeps "--name=", an attached empty value, apart from "--name", which
        // takes the next argument.
        std::optional<std::string> attached;
        if (equals != std::string::npos) {
            attached = argument.substr(equals + 1);
        }
        // Wraps the options that take no value: an attached one is refused before apply runs, so
        // nothing is changed by it.
        auto flag = [&](const std::function<bool()>& apply) {
            if (attached) {
                return fail("'" + option + "' takes no value");
            }
            return apply();
        };
        std::string value;
        if (option == "--version") {
            return flag([&] { return setAction(Action::VERSION, option); });
        }
        if (option == "--save") {
            noteLogging(option);
            return flag([&] {
                options.save = true;
                return true;
            });
        }
        if (option == "--syslog-priorities") {
            noteLogging(option);
            return flag([&] {
                options.syslogPriorities = true;
                return true;
            });
        }
        if (option == "--register-event-source" || option == "--unregister-event-source") {
            // The option is recognised even where the system lacks the service, so the user is
            // pointed to the matching one instead of being told it is unknown.
            if (!sys::HAS_EVENT_LOG_REGISTRY) {
                return fail("'" + option +
                            "' is an option of vqlog on Windows; see --syslog-config");
            }
            return flag([&] {
                return setAction(option == "--register-event-source"
                                     ? Action::REGISTER_EVENT_SOURCE
                                     : Action::UNREGISTER_EVENT_SOURCE,
                                 option);
            });
        }
        if (option == "--syslog-config") {
            if (!sys::HAS_SYSTEM_LOG_DAEMON) {
                return fail(
                    "'" + option +
                    "' is an option of vqlog on POSIX systems; see --register-event-source");
            }
            // The value comes first: when it is missing, the action stays unset and the error
            // about the value stands.
            return valueOf(option, attached, options.syslogFile) &&
                   setAction(Action::SYSLOG_CONFIG, option);
        }
        if (option == "--syslog-forward") {
            if (!sys::HAS_SYSTEM_LOG_DAEMON) {
                return fail("'" + option +
                            "' is an option of vqlog on POSIX systems; on Windows, records "
                            "leave the machine by event forwarding");
            }
            return valueOf(option, attached, options.syslogServer) &&
                   setAction(Action::SYSLOG_FORWARD, option);
        }
        // Not noted as a logging argument, so it may stand beside an action such as --version.
        if (option == "--module") {
            return valueOf(option, attached, options.modulePath);
        }
        if (option == "--config") {
            noteLogging(option);
            return valueOf(option, attached, options.configPath);
        }
        if (option == "--name") {
            noteLogging(option);
            return valueOf(option, attached, options.name);
        }
        if (option == "--get") {
            noteLogging(option);
            if (!valueOf(option, attached, value)) {
                return false;
            }
            // The optional is set even for an empty name, so its presence alone tells that --get
            // was given.
            options.get = value;
            return true;
        }
        if (option == "--level") {
            noteLogging(option);
            if (!valueOf(option, attached, value)) {
                return false;
            }
            return parse_level(value, options.level) ||
                   fail("--level needs a level: a number, a level name or a syslog severity, "
                        "not '" +
                        value + "'");
        }
        if (option == "--source") {
            noteLogging(option);
            return valueOf(option, attached, value) && parseSource(value);
        }
        return fail("unknown option '" + option + "'");
    }

    bool parseShort(const std::string& argument) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Both "-ofilter=3" and "-o filter=3" arrive at parseWrite as "filter=3".
        if (argument.rfind("-o", 0) == 0) {
            noteLogging("-o");
            std::string value;
            if (argument.size() > 2) {
                value = argument.substr(2);
            } else if (!valueOf("-o", std::nullopt, value)) {
                return false;
            }
            return parseWrite(value);
        }
        return fail("unknown option '" + argument + "'");
    }

    // Help wins over everything else on the line, mistakes included.
    bool asksForHelp() const {
        // The raw arguments are scanned before any parsing, so "-h" counts even where it would be
        // another option's value, as in "--name -h". After "--" it is an ordinary message.
        for (const std::string& argument : arguments) {
            if (argument == "--") {
                break;
            }
            if (argument == "-h" || argument == "--help") {
                return true;
            }
        }
        return false;
    }

    bool run() {
        if (asksForHelp()) {
            options.action = Action::HELP;
            return true;
        }
        bool optionsEnded = false;
        for (at = 0; at < arguments.size(); ++at) {
            // Refers to the element and not to the index, so it stays the same argument when a
            // handler moves the index.
            const std::string& argument = arguments[at];
            bool ok = true;
            // A lone "-" and an empty argument are messages. Once "--" has been seen, everything
            // is, a second "--" included.
            if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
                noteLogging(argument);
                options.messages.push_back(argument);
            } else if (argument == "--") {
                optionsEnded = true;
            } else if (argument[1] == '-') {
                ok = parseLong(argument);
            } else {
                ok = parseShort(argument);
            }
            if (!ok) {
                return false;
            }
        }
        return check();
    }

    bool check() {
        // A logging argument was noted wherever it stood, so "--version --save" and "--save
        // --version" are both refused here.
        if (options.action != Action::LOG && !firstLoggingArgument.empty()) {
            return fail("'" + firstLoggingArgument + "' cannot be combined with '" +
                        actionArgument + "'");
        }
        if (options.get && !options.messages.empty()) {
            return fail("--get logs nothing, so '" + options.messages.front() +
                        "' cannot be logged");
        }
        // An empty path, as from "--config=", counts as no file.
        if (options.save && options.configPath.empty()) {
            return fail("--save needs --config FILE");
        }
        return true;
    }
};

} // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& options,
                   std::string& error) {
    Parser parser{arguments, options, error, 0, {}, {}};
    return parser.run();
}

} // namespace vqlog

// Parses vqlog's command line (see options.h). Options may come before, between and after the
// message words; "--" ends them, and what follows is the command to run.
#include "options.h"

#include "levels.h"
#include "numbers.h"
#include "property_values.h"
#include "syslog_facility.h"
#include "system.h"

#include <array>
#include <functional>
#include <optional>

namespace vqlog {

namespace {

// The options that have a short spelling, as logger(1) has them: flags, or options with a value
// (in the same argument after the letter, or the next argument).
struct ShortOption {
    char letter;
    // Empty for an option without a long spelling, here -o.
    std::string_view longName;
    bool takesValue;
};

// Both spellings of these options end in applyShort(), the long one through long_option(). A new
// row needs its own case there, or its letter falls into the default, which is -e.
constexpr std::array<ShortOption, 6> SHORT_OPTIONS = {{
    {'o', "", true},
    {'t', "--tag", true},
    {'p', "--priority", true},
    {'f', "--file", true},
    {'s', "--stderr", false},
    {'e', "--skip-empty", false},
}};

// Points into the table, so the result stays valid; null for a letter that is not in it.
const ShortOption* short_option(char letter) {
    for (const ShortOption& option : SHORT_OPTIONS) {
        if (option.letter == letter) {
            return &option;
        }
    }
    return nullptr;
}

const ShortOption* long_option(std::string_view name) {
    for (const ShortOption& option : SHORT_OPTIONS) {
        // The row of -o has no long spelling, and without the first test an empty name would match
        // it.
        if (!option.longName.empty() && option.longName == name) {
            return &option;
        }
    }
    return nullptr;
}

// The state of one parse. The references are to the caller's objects, and options is filled as the
// arguments are read, so after a failure it may hold part of the command line.
struct Parser {
    const std::vector<std::string>& arguments;
    Options& options;
    std::string& error;
    // The index of the argument being read. valueOf() moves it on when an option takes the next
    // argument as its value, so that the loop in run() does not read that value as an argument of
    // its own.
    std::size_t at = 0;
    // The first argument that only a logging run takes, for the message when an action stands
    // beside it.
    std::string firstLoggingArgument;
    // The option that chose the action, for the messages of setAction() and check(); it stays
    // empty while the action is LOG.
    std::string actionArgument;

    // Returns false so that a caller can record the reason and give up in one expression, as in
    // "return parsed || fail(...)".
    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    void noteLogging(const std::string& argument) {
        if (firstLoggingArgument.empty()) {
            firstLoggingArgument = argument;
        }
    }

    // LOG stands for no action chosen yet. Repeating an action is accepted, so "--version
    // --version" passes, while a second, different one fails with both options named.
    bool setAction(Action action, const std::string& argument) {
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
        // An attached value counts even when it is empty: "--name=" sets an empty name and leaves
        // the next argument alone.
        if (attached) {
            value = *attached;
            return true;
        }
        if (at + 1 >= arguments.size()) {
            return fail("'" + option + "' needs a value");
        }
        // The next argument is taken whatever it looks like: "--name --save" sets the name
        // "--save" and does not turn saving on.
        value = arguments[++at];
        return true;
    }

    bool parseWrite(const std::string& text) {
        // The first "=" splits, so a value may hold more of them: "a=b=c" is the name "a" with the
        // value "b=c". An empty name is refused here, while an empty value goes on to
        // checked_property_value().
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            return fail("-o needs NAME=VALUE, not '" + text + "'");
        }
        std::string name = text.substr(0, equals);
        std::string value = text.substr(equals + 1);
        // The check is handed error itself, so a refusal returns without going through fail().
        if (!checked_property_value(name, value, error)) {
            return false;
        }
        // The order is kept because the run performs the writes one by one in this order and stops
        // at the first one the module refuses.
        options.writes.emplace_back(std::move(name), std::move(value));
        return true;
    }

    // [FACILITY.]LEVEL: the level as --level takes it, the facility as the property write
    // "facility" (in order among the -o writes).
    bool parsePriority(const std::string& text) {
        // For "user.err" the facility text is "user" and the level text "err"; without a dot the
        // whole text is the level and no facility is written.
        const std::size_t dot = text.find('.');
        if (dot != std::string::npos) {
            std::string facility;
            if (!parse_facility(text.substr(0, dot), facility)) {
                return fail("-p needs a syslog facility (" + facility_names() +
                            ") before '.', not '" + text.substr(0, dot) + "'");
            }
            options.writes.emplace_back("facility", std::move(facility));
        }
        const std::string level = dot == std::string::npos ? text : text.substr(dot + 1);
        // The level goes straight into options.level, the field --level sets too, so the last of
        // the two on the line decides.
        return parse_level(level, options.level) ||
               fail("-p needs [FACILITY.]LEVEL, the level a number, a level name or a syslog "
                    "severity, not '" +
                    level + "'");
    }

    // Carries out an option of the table for both spellings; value is empty for a flag. The
    // argument is noted by its letter, so a message about a "--tag" beside an action shows '-t'.
    bool applyShort(const ShortOption& option, const std::string& value) {
        noteLogging(std::string("-") + option.letter);
        switch (option.letter) {
        case 'o':
            return parseWrite(value);
        case 't':
            // Joins the -o writes in command line order, so a later "-o ident=..." is performed
            // after this one.
            options.writes.emplace_back("ident", value);
            return true;
        case 'p':
            return parsePriority(value);
        case 'f':
            options.inputFile = value;
            return true;
        case 's':
            options.copyToStderr = true;
            return true;
        default: // 'e'
            options.skipEmpty = true;
            return true;
        }
    }

    // FILE:LINE:FUNCTION, split at the first ":LINE:" so that a drive letter in the file and a
    // "::" in the function survive.
    bool parseSource(const std::string& text) {
        for (std::size_t colon = text.find(':'); colon != std::string::npos;
             colon = text.find(':', colon + 1)) {
            const std::size_t next = text.find(':', colon + 1);
            // LINE needs a colon on both sides; with none left after this one, no later start can
            // succeed either.
            if (next == std::string::npos) {
                break;
            }
            std::int32_t line = 0;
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
        const std::size_t equals = argument.find('=');
        // Without "=" the position is npos and substr() gives the whole argument.
        const std::string option = argument.substr(0, equals);
        // Left unset without "=", which valueOf() and flag tell apart from an empty value after
        // it.
        std::optional<std::string> attached;
        if (equals != std::string::npos) {
            attached = argument.substr(equals + 1);
        }
        // For options without a value: "--save=yes" is refused here before apply runs, so nothing
        // is set.
        auto flag = [&](const std::function<bool()>& apply) {
            if (attached) {
                return fail("'" + option + "' takes no value");
            }
            return apply();
        };
        std::string value;
        // The long spellings in the table are tried first and share applyShort() with their
        // letters; the options below have a long spelling alone.
        if (const ShortOption* shortOption = long_option(option)) {
            if (!shortOption->takesValue) {
                return flag([&] { return applyShort(*shortOption, {}); });
            }
            return valueOf(option, attached, value) && applyShort(*shortOption, value);
        }
        // An action does not call noteLogging(), since check() refuses an action beside a noted
        // argument.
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
            // Refused while parsing, so that the run does not reach the event source step on a
            // system without that registry.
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
            // The value is read first, so a missing one is reported before the action is set or
            // compared with an earlier one.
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
        // Not noted as a logging argument: --version and the event source actions load the module
        // too, so --module may stand beside them.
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
            // Repeated --get options add up, and the values are printed in this order.
            options.gets.push_back(value);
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

    // A cluster of flags ("-se"), which may end in an option with a value ("-sp3", "-st app").
    bool parseShort(const std::string& argument) {
        // Starts after the dash. In "-sp3" the flag s is applied and the loop goes on, then p
        // takes the rest, "3", and ends the cluster. In "-st app" nothing follows t, so valueOf()
        // takes the next argument.
        for (std::size_t letter = 1; letter < argument.size(); ++letter) {
            const ShortOption* option = short_option(argument[letter]);
            if (option == nullptr) {
                return fail("unknown option '-" + argument.substr(letter, 1) + "'" +
                            (letter > 1 ? " in '" + argument + "'" : ""));
            }
            if (!option->takesValue) {
                if (!applyShort(*option, {})) {
                    return false;
                }
                continue;
            }
            const std::string shown = std::string("-") + option->letter;
            std::string value;
            if (letter + 1 < argument.size()) {
                // The rest is taken as it stands, with no special meaning for "=": "-t=app" sets
                // the ident "=app".
                value = argument.substr(letter + 1);
            } else if (!valueOf(shown, std::nullopt, value)) {
                return false;
            }
            return applyShort(*option, value);
        }
        return true;
    }

    // Help wins over everything else on the line, mistakes included.
    bool asksForHelp() const {
        for (const std::string& argument : arguments) {
            // What follows "--" belongs to the command, so in "vqlog -- ls --help" the help asked
            // for is that of ls.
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
        for (at = 0; at < arguments.size(); ++at) {
            const std::string& argument = arguments[at];
            bool ok = true;
            // An empty argument and a lone "-" are message words, not options.
            if (argument.size() < 2 || argument[0] != '-') {
                noteLogging(argument);
                options.messages.push_back(argument);
            } else if (argument == "--") {
                noteLogging(argument);
                // The rest is copied unparsed, so the command keeps its own options; the loop then
                // ends and check() still runs.
                options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                       arguments.end());
                if (options.command.empty()) {
                    return fail("'--' needs a COMMAND after it");
                }
                break;
            } else if (argument[1] == '-') {
                ok = parseLong(argument);
            } else {
                ok = parseShort(argument);
            }
            if (!ok) {
                return false;
            }
        }
        // Combinations are judged after the last argument, because options may come in any order.
        return check();
    }

    // --get, message words, -f and a command exclude one another here, each pair being refused.
    // The run relies on this: it picks the first of them that is present and would silently ignore
    // another.
    bool check() {
        if (options.action != Action::LOG && !firstLoggingArgument.empty()) {
            return fail("'" + firstLoggingArgument + "' cannot be combined with '" +
                        actionArgument + "'");
        }
        if (!options.gets.empty() && !options.messages.empty()) {
            return fail("--get logs nothing, so '" + options.messages.front() +
                        "' cannot be logged");
        }
        if (!options.command.empty()) {
            // Names the first conflict found, in the order message, -f, --get; null when the
            // command stands alone.
            const char* beside = !options.messages.empty()    ? "a message"
                                 : !options.inputFile.empty() ? "-f"
                                 : !options.gets.empty()      ? "--get"
                                                              : nullptr;
            if (beside != nullptr) {
                return fail(std::string("'-- ") + options.command.front() +
                            "' logs the command's output, so it cannot stand beside " + beside);
            }
        }
        if (!options.gets.empty() && !options.inputFile.empty()) {
            return fail("--get logs nothing, so '-f " + options.inputFile + "' cannot be read");
        }
        if (!options.inputFile.empty() && !options.messages.empty()) {
            return fail("-f logs the lines of its file, so '" + options.messages.front() +
                        "' cannot be logged as well");
        }
        if (options.save && options.configPath.empty()) {
            return fail("--save needs --config FILE");
        }
        return true;
    }
};

} // namespace

// True with options filled; false with the reason in error, when options should not be used. A
// request for help returns true before the other arguments are parsed or checked.
bool parse_options(const std::vector<std::string>& arguments, Options& options,
                   std::string& error) {
    // The values follow the order of Parser's members: the three references, the index 0 and the
    // two empty argument texts.
    Parser parser{arguments, options, error, 0, {}, {}};
    return parser.run();
}

} // namespace vqlog

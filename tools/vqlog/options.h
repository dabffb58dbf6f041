// vqlog's command line: what it asks for, and the usage errors that name the bad argument.
// Caller: main.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vqlog {

enum class Action {
    LOG, // the default: property writes, then records (or --get, --save)
    HELP,
    VERSION,
    REGISTER_EVENT_SOURCE,
    UNREGISTER_EVENT_SOURCE,
    SYSLOG_CONFIG,
    SYSLOG_FORWARD,
};

struct Options {
    Action action = Action::LOG;
    std::string modulePath; // empty: the module beside the program
    std::string configPath; // empty: no configuration file
    std::string name = "default";
    // -o, and -t and -p as the property writes they stand for, in order.
    std::vector<std::pair<std::string, std::string>> writes;
    std::int32_t level = 5;
    // A line's "<N>" is a syslog priority, not a level of the module's scale.
    bool syslogPriorities = false;
    std::string sourceFile = "vqlog";
    std::int32_t sourceLine = 0;
    std::string sourceFunction = "main";
    bool save = false;
    std::vector<std::string> gets; // --get, in order
    bool copyToStderr = false;     // -s
    bool skipEmpty = false;        // -e: empty lines of input are no records
    std::string inputFile;         // -f: its lines instead of standard input's
    std::string syslogFile;
    std::string syslogServer; // --syslog-forward HOST[:PORT]
    // The message arguments, which make one record joined by single spaces.
    std::vector<std::string> messages;
    // After "--": the command whose output is logged, and its arguments.
    std::vector<std::string> command;
};

// False with a message that names the bad argument.
bool parse_options(const std::vector<std::string>& arguments, Options& options, std::string& error);

} // namespace vqlog

// vqlog --help (see help.h).
#include "help.h"

namespace vqlog {

// Holds the whole usage text as one constant, laid out exactly as it prints, since a raw string
// literal keeps line breaks, quotes and backslashes as typed. The text starts right after the
// opening parenthesis, so no blank line comes first, and a closing parenthesis directly followed
// by a double quote would end it early. Including help.h matters: its extern declaration gives
// this const pointer external linkage, which a namespace-scope const otherwise lacks. The numbers
// are plain text that nothing here derives, so they must be changed together with the code: 0 to
// 191 repeats MAX_SYSLOG_PRIORITY in levels.cpp, and 127 repeats EXIT_NOT_STARTED.
const char* const HELP_TEXT =
    R"(Usage: vqlog [OPTION]... [MESSAGE]...
  or:  vqlog [OPTION]... -- COMMAND [ARGUMENT]...
Log the MESSAGE words, joined by single spaces, as one record through a logger
of the vidiv module; without them, log each line of standard input (or of the
-f FILE) as one record. With COMMAND, run it and log each line of its standard
output at the level given and of its standard error at err (3).

  -o NAME=VALUE         set the logger's property NAME (repeatable, in order);
                        filter takes a LEVEL, maxfilesize a size with K, M or G
  -t, --tag TAG         the logger's identity, as -o ident=TAG
  -p, --priority [FACILITY.]LEVEL
                        the level as --level takes it, and a syslog FACILITY
                        (user, daemon, local0 to local7, ...) written as
                        -o facility=FACILITY
  -s, --stderr          also print each record's message on standard error
  -f, --file FILE       log the lines of FILE instead of standard input
  -e, --skip-empty      log no record for an empty line of input
      --config FILE     read the host's configuration tree from FILE
                        (a missing FILE is an empty tree)
      --save            write the logger's settings back into the --config FILE
      --get NAME        print the value of the property NAME and log nothing
                        (repeatable: each value on a line of its own, in order)
      --name NAME       the logger's name and settings path (default: default)
      --level LEVEL     the level of every record (default: 5): a number, or a
                        level or syslog severity name such as WARN or notice;
                        a line of input that begins with <N>, N from 0 to 9,
                        has level N
      --syslog-priorities
                        read a line's <N> as a syslog priority from 0 to 191
                        instead: its severity (N mod 8) gives the level
      --source FILE:LINE:FUNCTION
                        the source of every record (default: vqlog:0:main)
      --module PATH     the module to load (default: the one beside vqlog)
      --register-event-source
                        Windows: enter the event source "VQ log" in the event
                        log's configuration, with the module's message texts
      --unregister-event-source
                        Windows: remove the event source "VQ log"
      --syslog-config FILE
                        POSIX: print an rsyslog rule that writes the module's
                        system-log records to FILE
      --syslog-forward HOST[:PORT]
                        POSIX: print an rsyslog rule that forwards the module's
                        system-log records over TCP to HOST (PORT 514 if none)
  -h, --help            print this help
      --version         print the versions of vqlog and of the module

Properties (-o NAME=VALUE, --get NAME), with their defaults:
  ident=TEXT          (empty)  the logger's identity, shown by $i
  file=TEMPLATE       (empty)  the sink: empty is the system log (POSIX) or the
                               event log (Windows), con the console, anything
                               else the name of a file
  format=TEMPLATE     (empty)  the line; empty is the default template
  filter=LEVEL        5        the highest level that is written
  maxfilesize=SIZE    -1       rotate the file at SIZE bytes (0 or less: never)
  maxfilenum=COUNT    -1       the files that rotation keeps (negative: no
                               rotation)
  coloring=0|1        0        colour console lines by level
  facility=NAME       user     the syslog facility of system-log records
  levels/N=TEXT       (names)  the name of level N, 0 to 9, shown by $L: by
                               default NONE EMER FATA ERRO WARN INFO INF2 INF3
                               DBG1 DBG2

Tokens of the templates (format, file):
  $y $r $o $d         the year (four digits, two), the month, the day
  $h $m $s $z         the hour, minute, second and millisecond
  $l $L               the record's level, and the level's name
  $i                  the logger's identity
  $F $I $P            the record's source file, line and function
  $M                  the message
  $p $t               the process and thread ids (eight hexadecimal digits)
  $$                  a single $

With --get, or --save without a MESSAGE, standard input is not read.
The message reaches the module as the format "%ls" with the text as its value.

Exit status: 0 when every call succeeded; 1 when a call of the module failed
(its reports are printed on standard error); 2 for a usage error; 3 when vqlog
could not load the module, read or write a file, or use a standard stream.
With COMMAND: the command's status when it is not 0, 127 when it cannot start.
)";

} // namespace vqlog

# shellcheck shell=bash disable=SC2016,SC2317 source-path=SCRIPTDIR
# vqlog end to end, on both targets (Windows under Wine): arguments and standard input, level
# prefixes, "%" in the input, long lines and invalid UTF-8, a configuration file given, saved and
# read again, every exit status, and the event source (Windows) or the rsyslog rule (POSIX).
# usage: bash vqlog_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh)
tool_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tool_tests/harness.sh"
source "$tool_tests/system_log_daemons.sh"

# Lines that show what the tests look at, without a line end of their own: the file sink adds LF.
FORMAT='$l|$F|$I|$P|$M'

case_arguments() {
    # The words make one record, joined by single spaces, as logger(1) makes them.
    vq -o file=app.log -o "format=$FORMAT" disk is "  full "
    expect_status 0 "a message of three words"
    expect_equal "a message of three words" "$(file_text app.log)" "5|vqlog|0|main|disk is   full "

    vq -o file=source.log -o "format=$FORMAT" --level 3 --source src/app.c:42:run one \
        --source 'C:\src\x.cpp:7:ns::f' --level=-2 two
    expect_status 0 "level and source"
    expect_equal "level and source, the last of each" "$(file_text source.log)" \
        '-2|C:\src\x.cpp|7|ns::f|one two'

    # A "%" is text: the message is the value of "%ls", never a format of its own.
    vq -o file=percent.log -o 'format=$M' '100% %s %ls %n %d %%' -
    expect_status 0 "percent and -"
    expect_equal "percent and -" "$(file_text percent.log)" '100% %s %ls %n %d %% -'

    vq -o file=get.log -o filter=7 --get filter
    expect_status 0 "--get"
    expect_equal "--get prints the value" "$out" 7
    [[ -e get.log ]] && fail "--get logged a record"

    vq --get ident
    expect_status 0 "--get of an absent text"
    expect_equal "--get of an absent text" "$out" ""

    # Every --get, in order; an unknown name is reported and the others still print.
    vq -o ident=me --get filter --get nothing --get ident --get maxfilesize
    expect_status 1 "several --get, one unknown"
    expect_equal "several --get" "$out" "5
me
-1"
    expect_match "the unknown one is named" "$err" "no property 'nothing'"
}

# logger(1)'s spellings, each against the long form or the -o write it stands for: the same
# records, "LEVEL|IDENT|MESSAGE".
case_spellings() {
    local args expected
    while IFS='#' read -r args expected; do
        rm -f s.log
        # shellcheck disable=SC2086 # the words are the arguments
        vq -o file=s.log -o 'format=$l|$i|$M' -o filter=9 $args
        expect_status 0 "'$args'"
        expect_equal "'$args'" "$(file_text s.log)" "$expected"
    done <<'EOF2'
-t app x#5|app|x
-tapp x#5|app|x
--tag app x#5|app|x
--tag=app -o ident=later x#5|later|x
-p warning x#4||x
-p 7 x#7||x
-pDEBUG x#8||x
--priority=crit x#2||x
-p err --level 6 x#6||x
-se -t app x#5|app|x
EOF2

    # -s: each record's message also on standard error, filtered or not, as vqlog logs it.
    vq -s -o file=copy.log -o 'format=$M' < <(printf 'one\n<7>dropped\n%%s\n')
    expect_status 0 "-s"
    expect_equal "-s copies every record" "$err" 'one
dropped
%s'
    expect_equal "and logs them as ever" "$(file_text copy.log)" 'one
%s'
    vq --stderr -o file=copy.log -o 'format=$M' joined words
    expect_equal "--stderr with a message" "$err" "joined words"

    # -f: the file's lines as records, with their prefixes; -e leaves out lines without a
    # character, but not a line of blanks.
    printf 'first\n\n<3>third\n \n\r\n<13>sixth\n' >input.txt
    vq -f input.txt -o file=f.log -o 'format=$l|$M'
    expect_status 0 "-f"
    expect_equal "-f" "$(file_text f.log)" "5|first
5|
3|third
5| 
5|
5|<13>sixth"
    vq --file=input.txt -e --syslog-priorities -o file=e.log -o 'format=$l|$M' </dev/null
    expect_status 0 "--file with -e"
    expect_equal "--file with -e and syslog priorities" "$(file_text e.log)" "5|first
3|third
5| 
5|sixth"
    vq --skip-empty -o file=stdin.log -o 'format=$M' < <(printf 'a\n\nb\n')
    expect_equal "--skip-empty on standard input" "$(file_text stdin.log)" "a
b"

    vq -f missing.txt -o file=never.log
    expect_status 3 "-f of a missing file"
    expect_match "names it" "$err" "^vqlog: cannot read the file 'missing\.txt': "
    mkdir adir
    vq -f adir -o file=never.log
    expect_status 3 "-f of a directory"
    expect_match "names it" "$err" "^vqlog: cannot read the file 'adir'"

    # Bad values exit 2 and name what is wrong; nothing is written.
    local usage name
    while IFS='#' read -r usage name; do
        # shellcheck disable=SC2086 # the words are the arguments
        vq -o file=never.log $usage
        expect_status 2 "'$usage'"
        expect_match "'$usage' names '$name'" "$err" "^vqlog: .*'$name'"
    done <<'EOF2'
-p loud x#loud
-p bogus.err x#bogus
-p LOCAL3.loud x#loud
-p .err x#
-p kern.err x#kern
-p user. x#
-t#-t
--priority#--priority
-sx x#-x
-f input.txt x#x
-f input.txt --get filter#-f input.txt
--stderr=1 x#--stderr
EOF2
    [[ -e never.log ]] && fail "a refused command line wrote a record"
}

case_input() {
    vq -o file=lines.log -o 'format=$l|$M' < <(printf 'one\ntwo\r\n\nlast without end')
    expect_status 0 "lines"
    expect_equal "LF, CR LF, an empty line, a last line without end" "$(file_text lines.log)" \
        "5|one
5|two
5|
5|last without end"

    vq -o file=prefix.log -o 'format=$l|$M' -o filter=9 --level 6 \
        < <(printf '<3>disk full\n<0>none\n<9>debug\n<10>ten\n<a>letter\n <4>blank first\nplain\n<7>')
    expect_status 0 "prefixes"
    expect_equal "<N> prefixes" "$(file_text prefix.log)" "3|disk full
0|none
9|debug
6|<10>ten
6|<a>letter
6| <4>blank first
6|plain
7|"

    # The same kind of input as syslog priorities: the severity (PRI mod 8) of any facility.
    vq --syslog-priorities -o file=priorities.log -o 'format=$l|$M' -o filter=9 --level 6 \
        < <(printf '%s\n' '<0>emerg' '<1>alert' '<2>crit' '<3>err' '<4>warning' '<5>notice' \
            '<6>info' '<7>debug' '<14>user.info' '<191>local7.debug' '<192>too high' \
            '<03>leading zero' '<1000>four digits' '<>none' '<-1>sign' 'plain')
    expect_status 0 "--syslog-priorities"
    expect_equal "<PRI> prefixes with --syslog-priorities" "$(file_text priorities.log)" "1|emerg
1|alert
2|crit
3|err
4|warning
5|notice
6|info
8|debug
6|user.info
8|local7.debug
6|<192>too high
6|<03>leading zero
6|<1000>four digits
6|<>none
6|<-1>sign
6|plain"
    vq --syslog-priorities -o file=daemon.log -o 'format=$M' < <(printf '<5>kept\n<6>dropped\n')
    expect_equal "a daemon's notice passes the default filter, its info does not" \
        "$(file_text daemon.log)" kept

    vq -o file=filter.log -o 'format=$l|$M' < <(printf '<6>dropped\n<5>kept\n')
    expect_equal "the filter drops level 6" "$(file_text filter.log)" "5|kept"

    # A line far longer than the module's line is one record, cut at the line's 1023
    # characters; the next line is a record of its own.
    vq -o file=long.log -o 'format=$M' < <(head -c 100000 /dev/zero | tr '\0' 'x'; printf '\nnext\n')
    expect_status 0 "a 100,000-character line"
    local long
    long=$(file_text long.log)
    expect_equal "records of the long line" "$(wc -l <long.log | tr -d ' ')" 2
    expect_equal "the long line, cut" "$(head -n 1 <<<"$long")" "$(printf 'x%.0s' {1..1023})"
    expect_equal "the line after it" "$(tail -n 1 <<<"$long")" next

    # Invalid UTF-8 arrives as U+FFFD (one per maximal ill-formed subsequence), so does a NUL.
    vq -o file=utf8.log -o 'format=$M' < <(printf 'a\xffb\xe2\x82c\xc0\xafd\xf0\x9f\x98\x80e\x00f\n')
    expect_equal "invalid UTF-8" "$(file_text utf8.log)" \
        "$(printf 'a\xef\xbf\xbdb\xef\xbf\xbdc\xef\xbf\xbd\xef\xbf\xbdd\xf0\x9f\x98\x80e\xef\xbf\xbdf')"

    vq -o file=empty.log </dev/null
    expect_status 0 "empty input"
    [[ -e empty.log ]] && fail "empty input logged a record"
}

case_config() {
    printf 'default/log/ident=from-file\ndefault/log/format=$i|$M\\n\nother/log/ident=other\n' \
        >given.cfg
    vq --config given.cfg -o file=given.log hello
    expect_status 0 "a given configuration"
    expect_equal "settings from the file (the template's \\n processed)" \
        "$(file_text given.log)" "from-file|hello"
    vq --config given.cfg --name other -o file=other.log -o 'format=$i' x
    expect_equal "--name reads its own keys" "$(file_text other.log)" other

    # Saved, then read again by a second run; keys of other loggers stay.
    vq --config given.cfg -o ident=saved -o file=saved.log -o maxfilesize=4096 --save
    expect_status 0 "--save"
    expect_match "the saved file" "$(file_text given.cfg)" '^default/log/ident=saved$'
    expect_match "the other logger's keys stay" "$(file_text given.cfg)" '^other/log/ident=other$'
    vq --config given.cfg --get maxfilesize
    expect_equal "read again" "$out" 4096
    vq --config given.cfg again
    expect_equal "logged with the saved settings" "$(file_text saved.log)" "saved|again"

    # A file that does not exist yet is an empty tree; --save creates it.
    vq --config new.cfg --get ident
    expect_status 0 "a missing configuration file"
    [[ -e new.cfg ]] && fail "a run without --save created the file"
    vq --config new.cfg -o file=new.log --save first
    expect_status 0 "--save with a message"
    expect_match "--save creates the file" "$(file_text new.cfg)" '^default/log/file=new\.log$'
    expect_match "and logs the message" "$(file_text new.log)" '> first$'
}

# The numeric properties and the facility by value: what vqlog writes for each, and the values it
# refuses with status 2, naming them, before anything is written.
case_values() {
    local write expected
    while read -r write expected; do
        vq -o "$write" --get "${write%%=*}"
        expect_status 0 "-o $write"
        expect_equal "-o $write" "$out" "$expected"
    done <<'EOF2'
filter=warn 4
filter=Notice 5
filter=DEBUG 8
filter=inf3 7
filter=12 9
filter=-3 0
filter=+2 2
maxfilesize=4096 4096
maxfilesize=4K 4096
maxfilesize=3m 3145728
maxfilesize=1G 1073741824
maxfilesize=2147483647 2147483647
maxfilesize=-1 -1
maxfilenum=0 0
maxfilenum=-2147483648 -2147483648
coloring=7 1
coloring=0 0
facility=LOCAL3 local3
EOF2

    printf 'default/log/file=kept.log\ndefault/log/format=$M\n' >kept.cfg
    vq --config kept.cfg first
    local config
    config=$(<kept.cfg)
    for write in filter=loud filter= "filter= 5" filter=5x filter=0x5 filter=emergency \
        maxfilesize=2G maxfilesize=4KB maxfilesize=K maxfilesize=1.5M maxfilesize=0x100 \
        maxfilesize=99999999999 maxfilenum=five maxfilenum=2147483648 coloring=yes coloring= \
        facility=kern facility=local8; do
        vq --config kept.cfg -o "$write" --save second
        expect_status 2 "-o $write"
        expect_match "the message names the value of '$write'" "$err" \
            "^vqlog: -o ${write%%=*} needs .*, not '${write#*=}'\$"
    done
    expect_equal "nothing logged after a refused value" "$(file_text kept.log)" first
    expect_equal "nothing saved after a refused value" "$(<kept.cfg)" "$config"
}

case_statuses() {
    vq --version
    expect_status 0 "--version"
    expect_match "--version" "$out" '^vqlog 7\.2\.10\.0$'
    expect_match "--version names the module" "$out" "^module .*vidiv\\.(so|dll): VQ LOG Library 7\\.2\\.10\\.0\$"

    vq -o bogus=1 -o file=refused.log message
    expect_status 1 "an unknown property"
    expect_match "the module's report, with its code" "$err" \
        "^vqlog: report 22 \\(EINVAL\\): \\[vqlog\\] .*bogus"
    [[ -e refused.log ]] && fail "records after a refused property write"
    vq --get nothing
    expect_status 1 "--get of an unknown property"

    # The file sink's reports with the names of their codes (docs/sinks.md).
    mkdir a-directory
    touch a-file
    # (Wine takes a name part of more than 255 characters for a missing file.)
    local entry file name sinkCases=("a-file/x.log|ENOTDIR")
    if [[ $system == windows ]]; then
        sinkCases+=("a-directory|EACCES")
    else
        mkfifo no-reader
        sinkCases+=("a-directory|EISDIR" "no-reader|ENXIO"
            "$(printf 'x%.0s' {1..300})|ENAMETOOLONG")
    fi
    for entry in "${sinkCases[@]}"; do
        file=${entry%|*}
        name=${entry#*|}
        vq -o "file=$file" x
        expect_status 1 "a record into '${file:0:20}'"
        expect_match "its report names the code $name" "$err" \
            "^vqlog: report [0-9]+ \\($name\\): \\[vqlog\\]"
    done

    # vqlog's own lines escape control characters as its reports do: each stays one line.
    vq -o $'fi\nel\t=1'
    expect_status 1 "a property name with control characters"
    expect_equal "both lines escaped" "$err" "vqlog: report 22 (EINVAL): [vqlog] (propname='fi\\nel\\t'?)
vqlog: the module refused the property write 'fi\\nel\\t'"
    vq --level $'a\x01b\r' x
    expect_status 2 "a level with control characters"
    expect_match "the usage error escaped" "$err" "not 'a\\\\x01b\\\\r'\$"

    local usage
    for usage in "--bogus" "-x" "--level" "--level 5x" "--level 99999999999" "--level loud" \
        "--level 0x5" "--syslog-priorities=1" "-o novalue" "-o =v" \
        "--source nocolons" "--source a:b:c" "--get filter message" "--save" \
        "--version message" "--version -o a=b" "--help=1" "--save=yes"; do
        # shellcheck disable=SC2086 # the words are the arguments
        vq $usage
        expect_status 2 "usage error '$usage'"
        expect_match "the message names the argument ('$usage')" "$err" "^vqlog: .*'.+'|needs"
    done
    vq --help --bogus
    expect_status 0 "--help wins"

    vq --module "$work_dir/missing$exe" hello
    expect_status 3 "a module that does not exist"
    expect_match "says which" "$err" "cannot load the module '.*missing"
    vq --module "$bin_dir/variants/no_descriptor/$(basename "$(ls "$bin_dir"/variants/no_descriptor/*)")" hi
    expect_status 3 "a library that is no module"
    expect_match "says why" "$err" "no vidiv module"

    mkdir adir
    vq --config adir hello
    expect_status 3 "a configuration file that cannot be read"
    expect_match "names it" "$err" "cannot read the configuration file: adir: "
    printf 'no equals sign\n' >bad.cfg
    vq --config bad.cfg hello
    expect_status 3 "a malformed configuration file"
    expect_match "names the file and line" "$err" "cannot read the configuration file: bad\.cfg:1: "
    vq --config missing-dir/x.cfg --save
    expect_status 3 "a configuration file that cannot be written"
    expect_match "names it" "$err" "cannot write the configuration file: missing-dir/x\.cfg: "

    # Closed and broken standard streams: a message and a status, never a crash.
    vq <&-
    expect_status 3 "closed standard input"
    expect_match "closed standard input" "$err" "cannot read standard input"
    "${runner[@]}" "$vqlog_program" --version >&- 2>"$work_dir/.err"
    status=$?
    err=$(<"$work_dir/.err")
    expect_status 3 "closed standard output"
    expect_match "closed standard output" "$err" "cannot write standard output"
    { sleep 0.5; "${runner[@]}" "$vqlog_program" --help 2>"$work_dir/.err"; echo $? >status; } | true
    status=$(<status)
    err=$(<"$work_dir/.err")
    expect_status 3 "broken standard output"
    expect_match "broken standard output" "$err" "cannot write standard output"
}

# A report that comes again for record after record (a full disk, a file that cannot be opened) is
# printed once and, when it stops repeating or vqlog ends, followed by its count.
case_repeats() {
    mkdir a-directory
    touch a-file
    vq -o file=a-directory < <(seq 1000)
    expect_status 1 "1000 records that fail alike"
    expect_equal "two lines for 1000 reports" "$(wc -l <<<"$err" | tr -d ' ')" 2
    expect_match "the report" "$(head -n 1 <<<"$err")" "^vqlog: report [0-9]+ \\([A-Z]+\\): \\[vqlog\\]"
    expect_equal "its count at the end" "$(tail -n 1 <<<"$err")" \
        "vqlog: the report above came 999 more times"

    # The file name is the message: a repeated report, another, then the first again.
    vq -o 'file=$M' < <(printf 'a-directory\na-directory\na-directory\na-file/x\na-directory\n')
    expect_status 1 "reports that change"
    local lines
    mapfile -t lines <<<"$err"
    expect_equal "four lines" "${#lines[@]}" 4
    expect_equal "the count when the report changes" "${lines[1]}" \
        "vqlog: the report above came 2 more times"
    [[ ${lines[2]} == "${lines[0]}" ]] && fail "another report was counted as a repeat"
    expect_equal "the first report again, printed" "${lines[3]}" "${lines[0]}"
}

# vqlog [OPTIONS] -- COMMAND: the command's standard output at the level given, its standard
# error at err (3), prefixes read on both, each stream's lines in order; vqlog ends with the
# command's status, or 127 when it cannot start it.
case_command() {
    local probe
    probe=$(native_path "$bin_dir/command_probe$exe")
    vq -o file=c.log -o 'format=$l|$M' -p warning -- "$probe" 0 1:first "2:an error" \
        "1:<2>by prefix" "2:<1>by prefix too" "1:two  words"
    expect_status 0 "a command"
    expect_equal "its lines as records" "$(sort c.log)" "1|by prefix too
2|by prefix
3|an error
4|first
4|two  words"

    local code
    for code in 1 3 42; do
        vq -o file=status.log -- "$probe" "$code" 1:x
        expect_status "$code" "a command that exits with $code"
    done

    # 200,000 bytes on standard error before the first line on standard output: a pipe that
    # nobody reads would hold the command up for good.
    vq -o file=order.log -o 'format=$l|$M' -- "$probe" 0 2x20000:err 1x3000:out 2:last
    expect_status 0 "a command that writes much on both streams"
    expect_equal "standard output's lines in order" "$(grep '^5|' order.log)" \
        "$(seq -f '5|out %g' 3000)"
    expect_equal "standard error's lines in order" "$(grep '^3|' order.log)" \
        "$(seq -f '3|err %g' 20000; echo '3|last')"

    # A record that fails: the status of vqlog unless the command's own is not 0.
    mkdir a-directory
    vq -o file=a-directory -- "$probe" 0 1:x
    expect_status 1 "a command whose record fails"
    vq -o file=a-directory -- "$probe" 5 1:x
    expect_status 5 "a failing command whose record fails"

    vq -o file=never.log -- "$(native_path "$work_dir/no-such-program$exe")" arg
    expect_status 127 "a command that does not exist"
    expect_match "names it" "$err" "^vqlog: cannot run '.*no-such-program.*': "

    local usage
    for usage in "--" "-o file=never.log message -- $probe 0" "-f c.log -- $probe 0" \
        "--get filter -- $probe 0" "--version -- $probe 0"; do
        # shellcheck disable=SC2086 # the words are the arguments
        vq $usage
        expect_status 2 "usage error '$usage'"
        expect_match "the message names the argument ('$usage')" "$err" "^vqlog: .*'.+'"
    done
    [[ -e never.log ]] && fail "a refused command line wrote a record"

    if [[ $system == posix ]]; then
        vq -o file=signal.log -- sh -c 'kill -TERM $$'
        expect_status 143 "a command ended by SIGTERM"
        vq -o file=stdin.log -o 'format=$M' -- cat < <(printf 'in 1\nin 2\n')
        expect_equal "the command reads vqlog's standard input" "$(file_text stdin.log)" "in 1
in 2"
        vq -o file=pipe.log -- sh -c 'yes | head -n 1; exit 0'
        expect_status 0 "the command's own pipes break as under a shell"
    fi
}

case_event_source() {
    if [[ $system != windows ]]; then
        vq --register-event-source
        expect_status 2 "--register-event-source on POSIX"
        return
    fi
    local key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\VQ log'
    vq --register-event-source
    expect_status 0 "--register-event-source"
    run reg query "$key"
    expect_match "the message file is the module" "$out" \
        'EventMessageFile[[:space:]]+REG_EXPAND_SZ[[:space:]]+[A-Z]:\\.*\\vidiv\.dll$'
    expect_match "the types it reports" "$out" 'TypesSupported[[:space:]]+REG_DWORD[[:space:]]+0x7$'
    vq --unregister-event-source
    expect_status 0 "--unregister-event-source"
    run reg query "$key"
    [[ $status == 0 ]] && fail "the key is still there"
    vq --unregister-event-source
    expect_status 0 "--unregister-event-source again"
    expect_match "says so" "$err" "was not entered"
    vq --syslog-config /var/log/vidiv.log
    expect_status 2 "--syslog-config on Windows"
}

# The rule of --syslog-config, fed to a real rsyslogd of the test's own; the module reaches its
# socket as /dev/log in a private mount namespace (as root). The severities and texts of the
# levels are checked against docs/levels.md.
case_syslog() {
    if [[ $system == windows ]]; then
        vq --syslog-config /var/log/vidiv.log
        expect_status 2 "--syslog-config on Windows"
        return
    fi
    vq --syslog-config relative.log
    expect_status 2 "--syslog-config with a relative file"
    vq --syslog-config "$work_dir/vidiv.log"
    expect_status 0 "--syslog-config"
    local rule=$out
    command -v rsyslogd >/dev/null || skip "no rsyslogd"
    ((EUID == 0)) || skip "not root: no private mount namespace"

    write_fields_config rs "$rule
*.* action(type=\"omfile\" file=\"$work_dir/rs/after.log\" template=\"fields\")"
    start_rsyslogd rs rs/log.sock || return
    write_levels_input
    vqlog_to_socket "$work_dir/rs/log.sock" -o filter=9 -o 'format=$l|$M' <levels.txt
    expect_status 0 "vqlog to the system log"
    wait_for has_lines rs/all.log level 10
    stop_rsyslogd rs

    expect_equal "records in the rule's file" "$(grep -c 'VQ_log\[[0-9]*\]: .*level' vidiv.log 2>/dev/null)" 10
    [[ -s rs/after.log ]] && grep -q VQ_log rs/after.log && fail "the rule does not stop: $(cat rs/after.log)"
    expect_equal "severity, facility, tag and text of each level against docs/levels.md" \
        "$(grep 'level' rs/all.log)" "$(expected_level_fields)"
}

run_case

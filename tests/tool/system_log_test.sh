# shellcheck shell=bash disable=SC2016 source-path=SCRIPTDIR
# Records as a system log routes them: vqlog logs to a real rsyslogd of the test's own (its
# socket as /dev/log in a private mount namespace, as root), which writes each record's severity,
# facility and program name. Identities arrive as programs, a chosen facility arrives, every
# severity that vqlog reads leaves with that severity, and a filter by severity name keeps what
# it names.
# usage: bash system_log_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh)
tool_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tool_tests/harness.sh"
source "$tool_tests/system_log_daemons.sh"

# The daemon "rs", writing "SEVERITY|FACILITY|PROGRAM|MESSAGE" lines to rs/all.log.
start_daemon() {
    [[ $system == posix ]] || skip "the system log is POSIX's"
    command -v rsyslogd >/dev/null || skip "no rsyslogd"
    ((EUID == 0)) || skip "not root: no private mount namespace"
    write_fields_config rs
    start_rsyslogd rs rs/log.sock
}

# vqlog to the daemon; the records are those of standard input or the arguments.
to_daemon() {
    vqlog_to_socket "$work_dir/rs/log.sock" -o 'format=$M' "$@"
    expect_status 0 "vqlog $*"
}

# The daemon's lines that contain TEXT, once COUNT of them are there.
arrived() {
    wait_for has_lines rs/all.log "$1" "$2" || fail "fewer than $2 lines with '$1': $(cat rs/all.log)"
    grep -- "$1" rs/all.log
}

case_routing() {
    start_daemon || return
    to_daemon -o ident=billing --level err "from billing"
    to_daemon -o ident=svc --level warning "from svc"
    to_daemon -o 'ident=my app:1' --level crit "from my app"
    to_daemon -o ident=svc -o facility=LOCAL3 --level notice "from svc at local3"
    expect_equal "each identity its own program, each facility as chosen" \
        "$(arrived from 4 | sort)" "crit|user|my_app_1| Fatal error: from my app
err|user|billing| Error: from billing
notice|local3|svc| Information: from svc at local3
warning|user|svc| Warning: from svc"

    # Every severity under two facilities: each leaves with its own, emerg as alert.
    local severity input='' expected=''
    local names=(emerg alert crit err warning notice info debug)
    for severity in 0 1 2 3 4 5 6 7; do
        input+="<$((8 + severity))>sev$severity user"$'\n'"<$((184 + severity))>sev$severity local7"$'\n'
        local sent=${names[severity]}
        [[ $sent == emerg ]] && sent=alert
        expected+="$sent|sev$severity user"$'\n'"$sent|sev$severity local7"$'\n'
    done
    to_daemon --syslog-priorities -o filter=9 < <(printf '%s' "$input")
    expect_equal "every severity read leaves with that severity" \
        "$(arrived sev 16 | sed -E 's/^([a-z]+)\|user\|VQ_log\| [A-Za-z -]+: /\1|/')" "${expected%$'\n'}"

    # filter=notice keeps notice and more severe records, and drops info and debug.
    to_daemon --syslog-priorities -o filter=notice < <(printf '<11>kept err\n<13>kept notice\n<14>dropped info\n<15>dropped debug\n<12>kept warning\n')
    expect_equal "filter=notice" "$(arrived kept 3 | cut -d'|' -f1)" "err
notice
warning"
    expect_equal "nothing of what the filter drops" "$(grep -c dropped rs/all.log)" 0
}

run_case

# shellcheck shell=bash disable=SC2016,SC2317 source-path=SCRIPTDIR
# Records that leave the machine: the rule of vqlog --syslog-forward, fed as printed to a local
# rsyslogd of the test's own that forwards over loopback TCP to a central one, which writes a
# file per host and tag. Every level arrives with its severity, tag and text, other programs'
# records stay local, and records logged while the central daemon is down arrive once it is back.
# usage: bash forward_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh)
tool_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tool_tests/harness.sh"
source "$tool_tests/system_log_daemons.sh"

# The central daemon: TCP on loopback at PORT (0: a free one, written to its port file).
write_central_config() {
    cat >central/rsyslog.conf <<EOF
global(workDirectory="$work_dir/central")
module(load="imtcp")
input(type="imtcp" address="127.0.0.1" port="$1" listenPortFileName="$work_dir/central/port"
      ruleset="remote")
template(name="perHostTag" type="string" string="$work_dir/central/%hostname%/%programname%.log")
template(name="fields" type="string" string="%syslogseverity-text%|%syslogfacility-text%|%programname%|%msg%\n")
ruleset(name="remote") { action(type="omfile" dynaFile="perHostTag" template="fields") }
EOF
}

# The Nth block of text in the section of docs/sinks.md on forwarding.
sinks_block() {
    awk -v wanted="$1" '
        $0 == "## Records that leave the machine" { found = 1; next }
        found && /^## / { exit }
        found && /^```text$/ { block++; next }
        found && block == wanted && /^```$/ { exit }
        found && block == wanted' "$VIDIV_SOURCE_DIR/docs/sinks.md"
}

# The lines of the central daemon's files for the tag VQ_log (one host: this one).
central_lines() {
    cat "$work_dir"/central/*/VQ_log.log 2>/dev/null
}

has_central_lines() {
    (($(central_lines | grep -c "$1") >= $2))
}

case_forward() {
    if [[ $system == windows ]]; then
        vq --syslog-forward logs.example.net
        expect_status 2 "--syslog-forward on Windows"
        expect_match "points at event forwarding" "$err" "event forwarding"
        return
    fi
    # Host names of RFC 1123 (and underscores, which local names carry), dotted quads of 0-255,
    # IPv6 addresses in brackets, ports 1-65535 without leading zeros.
    local label63 name253 bad server target port
    label63=$(printf 'l%.0s' {1..63})
    name253="$label63.$label63.$label63.$(printf 'n%.0s' {1..61})"
    for bad in logs.example.net:0 logs.example.net:65536 logs.example.net: -logs.example.net \
        'logs example net' ::1 '[::1' '[::1]514' logs.example.net:05 logs.example.net:00 \
        logs.example.net:+5 logs-.example.net logs_ _logs logs..example.net .logs logs. \
        "l$label63" "${name253}n" 'logs"x' 1.2.3.999 1.2.3.256 1.2.3 1.2.3.4.5 01.2.3.4 1234 \
        '[1.2.3.4]' '[::1.2.3.999]' '[1::2::3]' '[1:2:3:4:5:6:7]' '[1:2:3:4:5:6:7:8:9]' \
        '[12345::1]' '[::g]' '[::1]:05' '[]'; do
        vq --syslog-forward "$bad"
        expect_status 2 "--syslog-forward $bad"
        [[ $err == *"not '$bad'"* ]] || fail "--syslog-forward $bad: the message does not name it: $err"
    done
    while IFS='|' read -r server target port; do
        vq --syslog-forward "$server"
        expect_status 0 "--syslog-forward $server"
        expect_match "--syslog-forward $server" "$out" "target=\"$target\" port=\"$port\""
    done <<EOF
host_x|host_x|514
my_host.example.net:6514|my_host.example.net|6514
logs-1.example.net:1|logs-1.example.net|1
$label63.net:65535|$label63.net|65535
$name253|$name253|514
1.2.3.4|1.2.3.4|514
255.255.255.255:65535|255.255.255.255|65535
0.0.0.0:10|0.0.0.0|10
1.2.3.com|1.2.3.com|514
[::1]|::1|514
[::]:6514|::|6514
[1:2:3:4:5:6:7:8]:9|1:2:3:4:5:6:7:8|9
[1:2:3:4:5:6:7::]|1:2:3:4:5:6:7::|514
[::ffff:192.0.2.1]:6514|::ffff:192.0.2.1|6514
EOF
    vq --syslog-forward logs.example.net
    expect_status 0 "--syslog-forward without a port"
    expect_equal "the rule in docs/sinks.md" "$(sinks_block 1)" "$out"
    expect_match "the port of syslog over TCP" "$out" 'target="logs\.example\.net" port="514" protocol="tcp"'
    vq --syslog-forward '[2001:db8::7]:6514'
    expect_status 0 "--syslog-forward with an IPv6 address"
    expect_match "the address without brackets" "$out" 'target="2001:db8::7" port="6514"'

    command -v rsyslogd >/dev/null || skip "no rsyslogd"
    sinks_block 2 >central-docs.conf
    rsyslogd -N1 -f central-docs.conf >central-docs.log 2>&1 ||
        fail "rsyslogd refuses the central server's configuration in docs/sinks.md: $(<central-docs.log)"
    ((EUID == 0)) || skip "not root: no private mount namespace"
    mkdir central local
    write_central_config 0
    start_rsyslogd central central/port || return
    local port
    port=$(<central/port)
    vq --syslog-forward "127.0.0.1:$port"
    expect_status 0 "--syslog-forward 127.0.0.1:$port"
    cat >local/rsyslog.conf <<EOF
global(workDirectory="$work_dir/local")
module(load="imuxsock" SysSock.Use="off")
input(type="imuxsock" Socket="$work_dir/local/log.sock" CreatePath="on")
$out
EOF
    start_rsyslogd local local/log.sock || return

    logger -u local/log.sock -t other "not for the server"
    write_levels_input
    vqlog_to_socket "$work_dir/local/log.sock" -o filter=9 -o 'format=$l|$M' <levels.txt
    expect_status 0 "vqlog to the local system log"
    wait_for has_central_lines level 10
    expect_equal "severity, facility, tag and text of each level at the server" \
        "$(central_lines)" "$(expected_level_fields)"

    # The server goes away: the records wait in the local queue until it is back.
    stop_rsyslogd central
    vqlog_to_socket "$work_dir/local/log.sock" -o 'format=$l|$M' --level 3 \
        < <(printf 'held 1\nheld 2\n')
    expect_status 0 "vqlog while the server is down"
    wait_for grep -q "cannot connect" local/daemon.log ||
        fail "the local daemon did not try the server: $(cat local/daemon.log)"
    # A fixed port writes no port file; the pid file shows the daemon started, and the local one
    # retries until the port listens.
    write_central_config "$port"
    start_rsyslogd central central/pid || return
    wait_for has_central_lines held 2
    expect_equal "the records held while the server was down" "$(central_lines | grep held)" \
        "err|user|VQ_log| Error: 3|held 1
err|user|VQ_log| Error: 3|held 2"

    local files
    files=$(find central -name '*.log' ! -name daemon.log ! -name check.log)
    expect_match "one file, of this host and the tag" "$files" '^central/[^/]+/VQ_log\.log$'
}

run_case

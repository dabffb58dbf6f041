# shellcheck shell=bash disable=SC2016,SC2034,SC2154
# rsyslogd instances of a test's own, and vqlog logging to one of them. Sourced after harness.sh.
# A daemon NAME lives in $work_dir/NAME, which holds its rsyslog.conf, pid file and stderr
# (daemon.log); when the script ends, failed or not, each daemon still running is stopped by its
# pid. Nothing of the machine's own system log is touched.

declare -A daemon_pids=()
trap 'stop_all_rsyslogd; rm -rf "$work_dir"' EXIT

# wait_for COMMAND...: true once COMMAND succeeds, polled for at most 20 seconds.
wait_for() {
    local _
    for _ in {1..200}; do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# has_lines FILE PATTERN COUNT: true when at least COUNT lines of FILE match PATTERN.
has_lines() {
    (($(grep -s -c -- "$2" "$1") >= $3))
}

# start_rsyslogd NAME READY: checks $work_dir/NAME/rsyslog.conf and runs rsyslogd with it, then
# waits for the file READY that it makes once it is up (its socket, or its port file). False
# with a failure noted when the configuration is refused or the daemon does not come up.
start_rsyslogd() {
    local name=$1 ready=$2 dir=$work_dir/$1
    if ! rsyslogd -N1 -f "$dir/rsyslog.conf" >"$dir/check.log" 2>&1; then
        fail "rsyslogd refuses $name/rsyslog.conf: $(cat "$dir/check.log")"
        return 1
    fi
    rm -f "$ready"
    rsyslogd -n -f "$dir/rsyslog.conf" -i "$dir/pid" >>"$dir/daemon.log" 2>&1 &
    daemon_pids[$name]=$!
    if ! wait_for test -e "$ready"; then
        fail "rsyslogd $name did not come up: $(cat "$dir/daemon.log")"
        return 1
    fi
}

# stop_rsyslogd NAME: stops it and waits until it has ended.
stop_rsyslogd() {
    local pid=${daemon_pids[$1]:-}
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    unset "daemon_pids[$1]"
}

stop_all_rsyslogd() {
    local name
    for name in "${!daemon_pids[@]}"; do
        stop_rsyslogd "$name"
    done
}

# write_fields_config NAME [RULES]: the configuration of a daemon NAME (its folder made) that
# listens on NAME/log.sock and writes every record to NAME/all.log as the template "fields"
# shows it, "SEVERITY|FACILITY|PROGRAM|MESSAGE", then applies RULES.
write_fields_config() {
    mkdir -p "$work_dir/$1"
    cat >"$work_dir/$1/rsyslog.conf" <<EOF
global(workDirectory="$work_dir/$1")
module(load="imuxsock" SysSock.Use="off")
input(type="imuxsock" Socket="$work_dir/$1/log.sock" CreatePath="on")
template(name="fields" type="string" string="%syslogseverity-text%|%syslogfacility-text%|%programname%|%msg%\n")
*.* action(type="omfile" file="$work_dir/$1/all.log" template="fields")
${2:-}
EOF
}

# vqlog_to_socket SOCKET [ARGUMENT...]: runs vqlog, with the caller's standard input, in a private
# mount namespace where /dev/log is SOCKET (needs root); sets status and err (its output).
vqlog_to_socket() {
    local socket=$1
    shift
    touch "$work_dir/.devnull"
    unshare -m bash -c '
        mount --bind /dev/null "$1/.devnull" && mount -t tmpfs tmpfs /dev &&
        touch /dev/null && mount --bind "$1/.devnull" /dev/null &&
        ln -s "$2" /dev/log && shift 2 && exec "$@"' vqlog "$work_dir" "$socket" \
        "$vqlog_program" "$@" >"$work_dir/.vqlog.out" 2>&1
    status=$?
    err=$(<"$work_dir/.vqlog.out")
}

# The rows of the table under HEADING in docs/levels.md, cells split by "|".
levels_table() {
    awk -v heading="$1" '$0 == heading { found = 1; next } found && /^## / { exit }
        found && /^\| [0-9]/' "$VIDIV_SOURCE_DIR/docs/levels.md" |
        sed -E 's/^\| *//; s/ *\|$//; s/ *\| */|/g'
}

# The records of levels.txt (levels 0 to 9) as the template "fields" of a daemon shows them,
# "SEVERITY|FACILITY|TAG|MESSAGE", from the tables of docs/levels.md: the event text of the
# first, the severity sent of the second. FACILITY and TAG default to user and VQ_log.
expected_level_fields() {
    local facility=${1:-user} tag=${2:-VQ_log} level text sent
    local -A texts=()
    while IFS='|' read -r level _ _ _ _ text; do
        texts[$level]=$text
    done < <(levels_table "# Levels")
    while IFS='|' read -r level _ _ _ sent; do
        text=${texts[$level]}
        sent=${sent%% *}
        echo "${sent//\`/}|$facility|$tag| ${text/\%1/$level|level $level}"
    done < <(levels_table "## Levels, vqlog's names and the system log")
}

# levels.txt: one line of input for each level, "<N>level N".
write_levels_input() {
    local level
    for level in 0 1 2 3 4 5 6 7 8 9; do printf '<%d>level %d\n' "$level" "$level"; done \
        >"$work_dir/levels.txt"
}

# shellcheck shell=bash disable=SC2034
# The harness of the command-line tests (tests/tool, tests/docs, tests/package): runs vqlog, or
# another program of the build, natively or under Wine, in a fresh directory, and checks what it
# printed, wrote and returned. Sourced by the test scripts, which CTest starts as
#     bash SCRIPT CASE BIN_DIR [RUNNER...]
# BIN_DIR holds vqlog, the module and the host library; RUNNER (for the Windows build: the Wine
# wrapper and its prefix) starts each program. Each case is a function named case_CASE.
set -uo pipefail

test_case=$1
bin_dir=$2
shift 2
runner=("$@")
if ((${#runner[@]} > 0)); then
    exe=.exe
    module_file=vidiv.dll
    system=windows
else
    exe=
    module_file=vidiv.so
    system=posix
fi
vqlog_program=$bin_dir/vqlog$exe

# A path as the program under test sees it: under Wine the Unix root is drive Z:.
native_path() {
    if [[ $system == windows ]]; then
        local path=${1//\//\\}
        echo "Z:$path"
    else
        echo "$1"
    fi
}
failures=0

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/vidiv-test.XXXXXX") || exit 1
trap 'rm -rf "$work_dir"' EXIT
cd "$work_dir" || exit 1

fail() {
    echo "FAIL ($test_case): $*" >&2
    failures=$((failures + 1))
}

# run PROGRAM [ARGUMENT...]: runs it with the caller's standard input; sets status, out and err
# (Wine's carriage returns removed).
run() {
    "${runner[@]}" "$@" >"$work_dir/.out" 2>"$work_dir/.err"
    status=$?
    out=$(tr -d '\r' <"$work_dir/.out")
    err=$(tr -d '\r' <"$work_dir/.err")
}

vq() {
    run "$vqlog_program" "$@"
}

expect_status() {
    local expected=$1 what=$2
    if [[ $status != "$expected" ]]; then
        fail "$what: status $status, expected $expected; stderr: $err"
    fi
}

# expect_equal WHAT ACTUAL EXPECTED
expect_equal() {
    if [[ $2 != "$3" ]]; then
        fail "$1:"$'\n'"--- got:"$'\n'"$2"$'\n'"--- expected:"$'\n'"$3"
    fi
}

# expect_match WHAT TEXT EXTENDED_REGEX
expect_match() {
    if ! grep -Eq -- "$3" <<<"$2"; then
        fail "$1: no match for /$3/ in:"$'\n'"$2"
    fi
}

# expect_like WHAT ACTUAL SHOWN: equal but for the digits, which may differ (times, ids).
expect_like() {
    if [[ ${2//[0-9]/0} != "${3//[0-9]/0}" ]]; then
        fail "$1:"$'\n'"--- got:"$'\n'"$2"$'\n'"--- expected, digits aside:"$'\n'"$3"
    fi
}

# The text of a file, carriage returns removed; empty when it is missing.
file_text() {
    [[ -f $1 ]] && tr -d '\r' <"$1"
}

# The last step of each script.
run_case() {
    if ! declare -F "case_$test_case" >/dev/null; then
        echo "no test case '$test_case'" >&2
        exit 2
    fi
    "case_$test_case"
    if ((failures > 0)); then
        echo "$test_case: $failures failed checks" >&2
        exit 1
    fi
    exit 0
}

# Ends the case as skipped (CTest's SKIP_RETURN_CODE).
skip() {
    echo "SKIP ($test_case): $*"
    exit 77
}

# shellcheck shell=bash source-path=SCRIPTDIR
# The host library that the module links: on POSIX the one installed beside the module, found
# without a library path, and a host library of one's own (examples/gateway, built into
# gateway/ of the build) that hears the module's reports. module_probe makes the module report.
# And the host boundary's page against the sources: the gateway as it shows it, and the helper
# header's levels against the level table.
# usage: bash host_library_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh; VIDIV_SOURCE_DIR
# and VIDIV_BUILD_DIR are set)
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

probe=$bin_dir/module_probe$exe
property_report="report 22: [vqlog] (propname='colour'?)"
call_report="report 4113: [vqlog] (function=1101000f?)"

# expect_line WHAT TEXT LINE: LINE is one of TEXT's lines.
expect_line() {
    if ! grep -Fxq -- "$3" <<<"$2"; then
        fail "$1: no line '$3' in:"$'\n'"$2"
    fi
}

case_beside_module() {
    [[ $system == posix ]] || skip "Windows looks for a library beside the program, not the module"
    # The sanitizers' runtime intercepts dlopen and calls it from itself, so the search follows
    # the runtime's run path instead of the module's.
    if readelf -d "$bin_dir/vidiv.so" | grep -Eq 'lib(a|t)san'; then
        skip "a sanitizer's dlopen searches from its own runtime"
    fi
    mkdir together alone
    cp "$bin_dir/vidiv.so" "$bin_dir/libvqsd7.so" together/
    cp "$bin_dir/vidiv.so" alone/
    # From another directory, with no library path: the module's run path alone finds the host.
    run env -u LD_LIBRARY_PATH "$probe" "$work_dir/together/vidiv.so"
    expect_status 0 "the module beside its host library"
    expect_line "the host library beside it hears the report" "$err" "vqsd7: $property_report"
    run env -u LD_LIBRARY_PATH "$probe" "$work_dir/alone/vidiv.so"
    expect_status 0 "the module without a host library"
    expect_equal "nothing hears a module without a host library" "$err" ""

    local prefix=$work_dir/prefix
    if ! cmake --install "$VIDIV_BUILD_DIR" --prefix "$prefix" >install.log 2>&1; then
        fail "cmake --install: $(tail -n 20 install.log)"
        return
    fi
    run env -u LD_LIBRARY_PATH "$probe" "$prefix/lib/vidiv/vidiv.so"
    expect_status 0 "the installed module"
    expect_line "the installed host library hears the installed module" "$err" \
        "vqsd7: $property_report"
}

case_own_gateway() {
    local host_file=libvqsd7.so
    [[ $system == windows ]] && host_file=vqsd7.dll
    run "$probe" "$(native_path "$bin_dir/$module_file")" \
        "$(native_path "$VIDIV_BUILD_DIR/gateway/$host_file")"
    expect_status 0 "the module with the example gateway"
    expect_line "the gateway prints the report with its value" "$err" "gateway: $property_report"
    expect_line "the gateway prints the report with its number" "$err" "gateway: $call_report"
    if grep -q '^vqsd7:' <<<"$err"; then
        fail "the reference host library heard the module: $err"
    fi
}

case_documented() {
    local source=$VIDIV_SOURCE_DIR
    local shown
    shown=$(awk '$0 == "## A host library of one'"'"'s own" { found = 1; next }
        found && /^```c$/ { inBlock = 1; next } inBlock && /^```$/ { exit } inBlock' \
        "$source/docs/host-boundary.md")
    expect_equal "the gateway on the page against examples/gateway/vq_gateway.c" "$shown" \
        "$(cat "$source/examples/gateway/vq_gateway.c")"

    local defined documented
    defined=$(sed -nE 's/^#define VQLOG_LEVEL_([A-Z0-9]+) ([0-9]+) .*/\2 \1/p' \
        "$source/include/vqlog/vqlog_host.h")
    # The first table of the page, the one that names each level.
    documented=$(awk '/^## / { exit } { print }' "$source/docs/levels.md" |
        sed -nE 's/^\| ([0-9]+) \| `([A-Z0-9]+)` \|.*/\1 \2/p')
    expect_equal "the helper header's levels against docs/levels.md" "$defined" "$documented"
}

run_case

# shellcheck shell=bash disable=SC2016,SC2317 source-path=SCRIPTDIR
# The example host and the package: the example host of examples/ run from the build, the
# install tree with a project of its own built against it through find_package(vidiv) and run,
# the installed vqlog, and the archives that CPack makes.
# usage: bash package_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh; VIDIV_SOURCE_DIR,
# VIDIV_BUILD_DIR, VIDIV_C_FLAGS (the build's, such as its sanitizers) and, for a cross build,
# VIDIV_TOOLCHAIN_FILE are set)
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# check_example_run WHAT: the example host's output (out, err, example.log) as the example means it.
check_example_run() {
    expect_status 0 "$1"
    expect_equal "$1: what it prints" "$out" "loaded VQ LOG Library
filter = 6
saved example/log/maxfilenum = 3
0 calls failed"
    expect_match "$1: the module's report of the unknown property" "$err" "colour"
    local lines
    lines=$(file_text example.log)
    expect_equal "$1: records written" "$(wc -l <<<"$lines" | tr -d ' ')" 2
    expect_match "$1: the wide record" "$lines" \
        '^.{19} \(5:INFO\) \[example\] \{.*example_host\.c:[0-9]+:main\} > started with 2 settings$'
    expect_match "$1: the narrow record" "$lines" \
        '^.{19} \(3:ERRO\) \[example\] \{.*:[0-9]+:main\} > disk /data is 93% full$'
}

case_example() {
    run "$bin_dir/example_host$exe" "$(native_path "$bin_dir/$module_file")" example.log
    check_example_run "the example host"
}

case_install() {
    local prefix=$work_dir/prefix toolchain=()
    if ! cmake --install "$VIDIV_BUILD_DIR" --prefix "$prefix" >install.log 2>&1; then
        fail "cmake --install: $(tail -n 20 install.log)"
        return
    fi
    [[ -n ${VIDIV_TOOLCHAIN_FILE:-} ]] && toolchain=(-DCMAKE_TOOLCHAIN_FILE="$VIDIV_TOOLCHAIN_FILE")
    if ! cmake -S "$VIDIV_SOURCE_DIR/examples/host" -B consumer -G Ninja "${toolchain[@]}" \
        -DCMAKE_C_FLAGS="${VIDIV_C_FLAGS:-}" \
        -Dvidiv_DIR="$prefix/lib/cmake/vidiv" >configure.log 2>&1 ||
        ! cmake --build consumer >build.log 2>&1; then
        fail "the consumer project: $(tail -n 30 configure.log build.log 2>/dev/null)"
        return
    fi
    if [[ $system == windows ]]; then
        run consumer/example_host.exe "$(native_path "$prefix/bin/vidiv.dll")" example.log
    else
        # The installed module's path, as the package gave it to the project.
        run consumer/example_host
    fi
    check_example_run "the consumer built against the install tree"

    local installed=$prefix/bin/vqlog$exe
    run "$installed" -o file=installed.log -o 'format=$M' "from the install tree"
    expect_status 0 "the installed vqlog"
    expect_equal "the installed vqlog's record" "$(file_text installed.log)" "from the install tree"
}

case_packages() {
    if ! (cd "$VIDIV_BUILD_DIR" && cpack -B "$work_dir/packages") >cpack.log 2>&1; then
        fail "cpack: $(tail -n 20 cpack.log)"
        return
    fi
    local expected archive listing
    if [[ $system == windows ]]; then
        expected=(bin/vidiv.dll bin/vqsd7.dll bin/vqlog.exe lib/libvqsd7.dll.a
            include/vqlog/vqlog.h include/vqhost/reference_host.h lib/cmake/vidiv/vidivConfig.cmake
            share/doc/vidiv/vqlog.md)
        archive=(packages/*.zip)
        listing=$(cmake -E tar tf "${archive[0]}")
    else
        expected=(lib/vidiv/vidiv.so lib/vidiv/libvqsd7.so lib/vidiv/vqlog bin/vqlog
            include/vqlog/vqlog.h include/vqhost/reference_host.h lib/cmake/vidiv/vidivConfig.cmake
            share/doc/vidiv/vqlog.md)
        archive=(packages/*.tar.gz)
        listing=$(cmake -E tar tf "${archive[0]}")
        local deb=(packages/*.deb)
        local debListing
        debListing=$(dpkg-deb -c "${deb[0]}")
        local file
        for file in "${expected[@]}"; do
            expect_match "the .deb holds /usr/$file" "$debListing" " \\./usr/$file( |\$)"
        done
        expect_match "the .deb's vqlog is a link" "$debListing" '\./usr/bin/vqlog -> \.\./lib/vidiv/vqlog'
        # Unpacked anywhere, its vqlog finds its module beside it.
        dpkg-deb -x "${deb[0]}" unpacked
        run unpacked/usr/bin/vqlog --version
        expect_status 0 "vqlog of the unpacked .deb"
        expect_match "it loads the module beside it" "$out" "unpacked/usr/lib/vidiv/vidiv\\.so: VQ LOG Library"
    fi
    local file
    for file in "${expected[@]}"; do
        expect_match "${archive[0]##*/} holds $file" "$listing" "^[^/]+/$file\$"
    done
}

run_case

# shellcheck shell=bash disable=SC2016,SC2317 source-path=SCRIPTDIR
# The example hosts and the package: the example hosts of examples/ run from the build, the
# install tree with a project of its own built against it through find_package(vidiv) and a host
# built with pkg-config alone, both run, the first examples of docs/getting-started.md built
# against it as they stand (and with an int for their "%s", which must not build), the installed
# vqlog, and the archive that CPack makes; natively also the Debian packages that
# dpkg-buildpackage makes from a copy of the sources: what they hold, a tree of them to build the
# same hosts and examples against, and lintian's verdict.
# usage: bash package_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh; VIDIV_SOURCE_DIR,
# VIDIV_BUILD_DIR, VIDIV_VERSION, VIDIV_C_FLAGS and VIDIV_CXX_FLAGS (the build's, such as its
# sanitizers), VIDIV_C_COMPILER, VIDIV_CXX_COMPILER and, for a cross build, VIDIV_TOOLCHAIN_FILE
# are set)
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# check_example_run WHAT: the C example host's output (out, err, example.log, example.cfg) as the
# example means it.
check_example_run() {
    expect_status 0 "$1"
    expect_equal "$1: what it prints" "$out" "loaded VQ LOG Library
the logger refused colour = 1 (it reported why to the host library)
0 calls failed"
    check_example_report "$1"
    check_example_records "$1" example_host.c
    local saved
    saved=$(file_text example.cfg)
    expect_match "$1: the settings read from the file, saved back into it" "$saved" \
        '^example/log/ident=example$'
    expect_match "$1: the properties saved into the file" "$saved" '^example/log/maxfilenum=3$'
}

# check_cpp_example_run WHAT: the C++ example host's, alike.
check_cpp_example_run() {
    expect_status 0 "$1"
    expect_equal "$1: what it prints" "$out" "0 calls failed"
    check_example_report "$1"
    check_example_records "$1" example_host.cpp
}

# check_example_report WHAT: the reference host library beside the module heard the module's
# report of the unknown property: the helpers loaded it, also where the module's own search
# would not find it (on Windows, for a program in another directory than the module).
check_example_report() {
    expect_match "$1: the host library's print of the module's report" "$err" \
        "^vqsd7: report 22: \[vqlog\] \(propname='colour'\?\)$"
}

# check_example_records WHAT SOURCE: example.log holds the two records of the example SOURCE.
check_example_records() {
    local lines source=${2//./\\.}
    lines=$(file_text example.log)
    expect_equal "$1: records written" "$(wc -l <<<"$lines" | tr -d ' ')" 2
    expect_match "$1: the first record" "$lines" \
        '^.{19} \(5:INFO\) \[example\] \{.*'"$source"':[0-9]+:main\} > started with 2 settings$'
    expect_match "$1: the second record" "$lines" \
        '^.{19} \(3:ERRO\) \[example\] \{.*'"$source"':[0-9]+:main\} > disk /data is 93% full$'
    rm -f example.log
}

case_example() {
    run "$bin_dir/example_host$exe" "$(native_path "$bin_dir/$module_file")" example.log
    check_example_run "the example host"
    run "$bin_dir/example_host_cpp$exe" "$(native_path "$bin_dir/$module_file")" example.log
    check_cpp_example_run "the C++ example host"
}

# check_consumer PREFIX WHAT: the example hosts as a project of its own, built against the vidiv
# package under PREFIX through find_package(vidiv), and run with the module of PREFIX.
check_consumer() {
    local prefix=$1 what=$2 build=consumer-${1##*/} toolchain=() module=$1/lib/vidiv/vidiv.so
    [[ -n ${VIDIV_TOOLCHAIN_FILE:-} ]] && toolchain=(-DCMAKE_TOOLCHAIN_FILE="$VIDIV_TOOLCHAIN_FILE")
    [[ $system == windows ]] && module=$prefix/bin/vidiv.dll
    if ! cmake -S "$VIDIV_SOURCE_DIR/examples/host" -B "$build" -G Ninja "${toolchain[@]}" \
        -DCMAKE_C_FLAGS="${VIDIV_C_FLAGS:-}" -DCMAKE_CXX_FLAGS="${VIDIV_CXX_FLAGS:-}" \
        -Dvidiv_DIR="$prefix/lib/cmake/vidiv" >configure.log 2>&1 ||
        ! cmake --build "$build" >build.log 2>&1; then
        fail "$what: $(tail -n 30 configure.log build.log 2>/dev/null)"
        return
    fi
    run "$build/example_host$exe" "$(native_path "$module")" example.log
    check_example_run "$what"
    run "$build/example_host_cpp$exe" "$(native_path "$module")" example.log
    check_cpp_example_run "$what, in C++"
}

# first_example LANGUAGE: the first block of LANGUAGE (cpp, c) of the page for hosts.
first_example() {
    awk -v fence='```'"$1" '$0 == fence { inBlock = 1; next } inBlock && /^```$/ { exit }
        inBlock' "$VIDIV_SOURCE_DIR/docs/getting-started.md"
}

# check_first_examples PREFIX WHAT [FLAG...]: the page's first C++ and C examples, as the page
# shows them, built against the headers under PREFIX with the warnings a careful host sets and
# run (under Wine with PREFIX's bin/ on the PATH): each writes its line into app.log. The same
# with an int for its "%s" does not build, and the compiler says which format.
check_first_examples() {
    local prefix=$1 what=$2 extra=("${@:3}") language compiler flags
    local warnings=(-Wall -Wextra -Wformat=2 -Werror)
    for language in cpp c; do
        if [[ $language == cpp ]]; then
            compiler=$VIDIV_CXX_COMPILER
            read -ra flags <<<"-std=c++17 ${VIDIV_CXX_FLAGS:-}"
        else
            compiler=$VIDIV_C_COMPILER
            read -ra flags <<<"-std=c11 ${VIDIV_C_FLAGS:-}"
        fi
        [[ $system == windows ]] && flags+=(-static)
        first_example $language >hello.$language
        if ! LC_ALL=C "$compiler" "${flags[@]}" "${warnings[@]}" "${extra[@]}" -I"$prefix/include" \
            hello.$language -o hello$exe 2>build.log; then
            fail "$what: the $language example does not build: $(cat build.log)"
            continue
        fi
        rm -f app.log
        WINEPATH=$(native_path "$prefix/bin") run "./hello$exe"
        expect_status 0 "$what: the $language example"
        expect_match "$what: the $language example's one line" "$(file_text app.log)" \
            '^.{19} \(5:INFO\) \[\] \{hello\.'"$language"':[0-9]+:main\} > user alice logged in$'
        expect_equal "$what: the $language example's lines" "$(wc -l <app.log | tr -d ' ')" 1

        sed 's/"alice"/42/' hello.$language >wrong.$language
        if LC_ALL=C "$compiler" "${flags[@]}" "${warnings[@]}" "${extra[@]}" -I"$prefix/include" \
            wrong.$language -o wrong$exe 2>wrong.log; then
            fail "$what: the $language example with an int for %s builds"
        else
            expect_match "$what: the compiler names the format" "$(cat wrong.log)" \
                "format '%s' expects argument of type 'char ?\*', but argument [0-9]+ has type 'int'"
        fi
    done
}

# check_pkgconfig_host WHAT PKG_CONFIG_ARGUMENT...: tests/tool/pkgconfig_host.c built with the
# compiler and the flags that `pkg-config ... vidiv` gives (pkg-config's environment is the
# caller's) and no CMake, warning-free, then run on the module that pkg-config names.
check_pkgconfig_host() {
    local what=$1 cflags libs module
    shift
    if ! cflags=$(pkg-config "$@" --cflags vidiv 2>&1) || ! libs=$(pkg-config "$@" --libs vidiv) ||
        ! module=$(pkg-config "$@" --variable=module vidiv); then
        fail "$what: pkg-config finds no vidiv: $cflags"
        return
    fi
    # shellcheck disable=SC2086 # the flags are words
    if ! cc -std=c11 -Wall -Wextra -Wpedantic -Werror ${VIDIV_C_FLAGS:-} $cflags \
        "$VIDIV_SOURCE_DIR/tests/tool/pkgconfig_host.c" -o pkgconfig_host $libs >cc.log 2>&1; then
        fail "$what: no host from pkg-config's flags '$cflags' '$libs': $(cat cc.log)"
        return
    fi
    rm -f pkgconfig.log
    run env -u LD_LIBRARY_PATH ./pkgconfig_host "$module"
    expect_status 0 "$what: the host on $module"
    expect_equal "$what: its record" "$(file_text pkgconfig.log)" "built with 2 flags"
}

case_install() {
    local prefix=$work_dir/prefix
    if ! cmake --install "$VIDIV_BUILD_DIR" --prefix "$prefix" >install.log 2>&1; then
        fail "cmake --install: $(tail -n 20 install.log)"
        return
    fi
    check_consumer "$prefix" "the consumer built against the install tree"
    check_first_examples "$prefix" "the first examples against the install tree"
    if [[ $system == posix ]]; then
        # Installed under another prefix than the build's: the file's place gives it.
        PKG_CONFIG_LIBDIR=$prefix/share/pkgconfig check_pkgconfig_host \
            "the pkg-config host built against the install tree" --define-prefix
    fi

    local installed=$prefix/bin/vqlog$exe
    run "$installed" -o file=installed.log -o 'format=$M' "from the install tree"
    expect_status 0 "the installed vqlog"
    expect_equal "the installed vqlog's record" "$(file_text installed.log)" "from the install tree"
}

# The terms of the licence that LICENSE states, and the holder of its copyright.
licence_terms() {
    sed -n '/^Permission is hereby granted/,$p' "$VIDIV_SOURCE_DIR/LICENSE"
}
licence_holder() {
    sed -n 's/^Copyright (c) //p' "$VIDIV_SOURCE_DIR/LICENSE"
}

# check_copyright FILE WHAT: a machine-readable copyright file whose one licence is LICENSE's.
check_copyright() {
    local text
    text=$(cat "$1")
    expect_match "$2: machine-readable" "$text" \
        '^Format: https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/$'
    expect_equal "$2: the holder" "$(sed -n 's/^Copyright: //p' <<<"$text")" "$(licence_holder)"
    expect_equal "$2: the licence of every file" \
        "$(awk -v RS= '/^Files: \*\n/' <<<"$text" | sed -n 's/^License: //p')" Expat
    # The stand-alone paragraph's text, its continuation lines unfolded.
    expect_equal "$2: the terms are LICENSE's" \
        "$(awk -v RS= '/^License: Expat\n/' <<<"$text" | sed -e 1d -e 's/^ //' -e 's/^\.$//')" \
        "$(licence_terms)"
}

# check_debs: the runtime and the development .deb of dpkg-buildpackage: what each holds, how
# they depend, that they build the hosts together, and what lintian says of them.
check_debs() {
    local runtime=(vidiv_*.deb) development=(vidiv-dev_*.deb) changes=(vidiv_*.changes)
    if [[ ! -f ${runtime[0]} || ! -f ${development[0]} ]]; then
        fail "the runtime and the development .deb: $(ls)"
        return
    fi
    local runtimeListing developmentListing file
    runtimeListing=$(dpkg-deb -c "${runtime[0]}")
    developmentListing=$(dpkg-deb -c "${development[0]}")
    # Documentation over 4 kB is compressed, the rest is not (below).
    for file in lib/vidiv/vidiv.so lib/vidiv/libvqsd7.so lib/vidiv/vqlog bin/vqlog \
        share/man/man1/vqlog.1.gz share/doc/vidiv/README.md.gz \
        'share/doc/vidiv/docs/vqlog.md(.gz)?' share/doc/vidiv/copyright \
        share/doc/vidiv/changelog.Debian.gz; do
        expect_match "the runtime .deb holds /usr/$file" "$runtimeListing" " \\./usr/$file( |\$)"
    done
    for file in include/vqlog/vqlog.h include/vqlog/vqlog.hpp include/vqlog/vqlog_paths.h \
        include/vqhost/reference_host.h lib/cmake/vidiv/vidivConfig.cmake share/pkgconfig/vidiv.pc \
        share/doc/vidiv-dev/examples/host/example_host.c \
        share/doc/vidiv-dev/examples/host/example_host.cpp \
        share/doc/vidiv-dev/copyright share/doc/vidiv-dev/changelog.Debian.gz; do
        expect_match "the development .deb holds /usr/$file" "$developmentListing" \
            " \\./usr/$file( |\$)"
    done
    [[ $runtimeListing =~ \./usr/(include|lib/cmake|share/pkgconfig)/ ]] &&
        fail "the runtime .deb holds development files: /usr/${BASH_REMATCH[1]}"
    [[ $developmentListing =~ \./usr/lib/vidiv/ ]] && fail "the development .deb holds the runtime"
    expect_match "the runtime .deb's vqlog is a link" "$runtimeListing" \
        '\./usr/bin/vqlog -> \.\./lib/vidiv/vqlog'
    expect_equal "the runtime .deb's version is the project's" \
        "$(dpkg-deb -f "${runtime[0]}" Version)" "$VIDIV_VERSION-1"
    expect_equal "the development .deb depends on the runtime .deb of its version" \
        "$(dpkg-deb -f "${development[0]}" Depends)" \
        "vidiv (= $(dpkg-deb -f "${runtime[0]}" Version))"
    expect_match "the runtime .deb's dependencies, found by dpkg-shlibdeps" \
        "$(dpkg-deb -f "${runtime[0]}" Depends)" '(^|, )libc6 \(>= [0-9.]+\)'

    # Unpacked anywhere, its vqlog finds its module beside it.
    dpkg-deb -x "${runtime[0]}" unpacked
    run unpacked/usr/bin/vqlog --version
    expect_status 0 "vqlog of the unpacked runtime .deb"
    expect_match "it loads the module beside it" "$out" "unpacked/usr/lib/vidiv/vidiv\\.so: VQ LOG Library"
    expect_equal "the project's README under its own name, compressed" \
        "$(gzip -dc unpacked/usr/share/doc/vidiv/README.md.gz)" \
        "$(cat "$VIDIV_SOURCE_DIR/README.md")"
    local large
    large=$(find unpacked/usr/share/doc -type f -size +4k ! -name '*.gz' ! -name copyright)
    [[ -n $large ]] && fail "documentation over 4 kB left uncompressed: $large"
    check_copyright unpacked/usr/share/doc/vidiv/copyright "the runtime .deb's copyright"
    # The two together are what a host's build needs.
    dpkg-deb -x "${development[0]}" unpacked
    check_copyright unpacked/usr/share/doc/vidiv-dev/copyright "the development .deb's copyright"
    check_consumer "$work_dir/unpacked/usr" "the consumer built against the unpacked .debs"
    # The package's headers name the module where the package installs it; unpacked elsewhere, a
    # host names it so.
    expect_match "the development .deb's module path" \
        "$(cat unpacked/usr/include/vqlog/vqlog_paths.h)" \
        '^#define VQLOG_MODULE_PATH "/usr/lib/vidiv/vidiv\.so"$'
    check_first_examples "$work_dir/unpacked/usr" "the first examples against the unpacked .debs" \
        -DVQLOG_MODULE_PATH="\"$work_dir/unpacked/usr/lib/vidiv/vidiv.so\""
    PKG_CONFIG_SYSROOT_DIR=$work_dir/unpacked \
        PKG_CONFIG_LIBDIR=$work_dir/unpacked/usr/share/pkgconfig check_pkgconfig_host \
        "the pkg-config host built against the unpacked .debs"

    # Every tag that lintian has, of any severity, is either mended or overridden with its reason.
    local lintian
    if ! lintian=$(lintian --display-info --pedantic --fail-on error,warning,info,pedantic \
        "${changes[0]}" 2>&1); then
        fail "lintian's tags:"$'\n'"$lintian"
    fi
}

# The Debian packages as the distribution builds them: dpkg-buildpackage in a copy of the sources
# (it writes into the tree that it builds and beside it), with the hardening flags of debian/rules.
case_debian() {
    mkdir source
    if ! tar -C "$VIDIV_SOURCE_DIR" --exclude=./build --exclude=./.git -cf - . |
        tar -C source -xf -; then
        fail "the copy of the sources"
        return
    fi
    if ! (cd source && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
        >dpkg-buildpackage.log 2>&1; then
        fail "dpkg-buildpackage: $(tail -n 40 dpkg-buildpackage.log)"
        return
    fi
    # Warnings that only the distribution's flags bring out (such as _FORTIFY_SOURCE's).
    local warnings
    warnings=$(grep -E '^[^ :]+:[0-9]+:[0-9]+: warning: ' dpkg-buildpackage.log)
    [[ -n $warnings ]] && fail "the package build's compiler warnings:"$'\n'"$warnings"
    check_debs
}

case_packages() {
    if ! (cd "$VIDIV_BUILD_DIR" && cpack -B "$work_dir/packages") >cpack.log 2>&1; then
        fail "cpack: $(tail -n 20 cpack.log)"
        return
    fi
    local expected=(include/vqlog/vqlog.h include/vqlog/vqlog.hpp include/vqhost/reference_host.h
        lib/cmake/vidiv/vidivConfig.cmake share/doc/vidiv/README.md share/doc/vidiv/docs/vqlog.md
        share/doc/vidiv/copyright share/doc/vidiv-dev/examples/host/example_host.c)
    local archive listing
    if [[ $system == windows ]]; then
        expected+=(bin/vidiv.dll bin/vqsd7.dll bin/vqlog.exe lib/libvqsd7.dll.a)
        archive=(packages/*.zip)
    else
        expected+=(lib/vidiv/vidiv.so lib/vidiv/libvqsd7.so lib/vidiv/vqlog bin/vqlog
            share/man/man1/vqlog.1.gz share/pkgconfig/vidiv.pc)
        archive=(packages/*.tar.gz)
    fi
    listing=$(cmake -E tar tf "${archive[0]}")
    local file
    for file in "${expected[@]}"; do
        expect_match "${archive[0]##*/} holds $file" "$listing" "^[^/]+/$file\$"
    done
}

run_case

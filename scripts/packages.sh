# shellcheck shell=bash disable=SC2034
# The Debian packages that building and testing vidiv needs, and the installation of those that
# are missing (as root). Sourced by scripts/test (all of them) and scripts/vqlog (the native build).

# The native build of every preset: its compilers, GoogleTest's sources, and the benchmarks'
# libraries (the release preset builds the benchmarks).
build_packages=(
    cmake ninja-build g++ clang
    googletest libbenchmark-dev libspdlog-dev
)
# The Windows build and its tests under Wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64
)
# What the tests need besides: a real syslog daemon for the system log's tests, the static
# checks of the native build, man (man-db, with groff-base) for the man page, the Debian
# source package's build (dpkg-buildpackage of dpkg-dev, debhelper, build-essential, which
# dpkg-checkbuilddeps asks for, and file for cpack's and dh_shlibdeps' look at the binaries) and
# lintian, and pkg-config for a host built without CMake.
test_packages=(
    rsyslog clang-tidy
    man-db dpkg-dev debhelper build-essential file lintian pkgconf
)

# install_missing_packages CALLER PACKAGE...
install_missing_packages() {
    local caller=$1 missing=() package
    shift
    for package in "$@"; do
        if [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) != ii* ]]; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    if ((EUID != 0)); then
        echo "$caller: missing packages: ${missing[*]}" >&2
        echo "$caller: install them (apt-get install ${missing[*]}) or run as root" >&2
        return 1
    fi
    echo "== installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q "${missing[@]}"
}

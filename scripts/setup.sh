# Shared by ./run, ./test, ./package and the stage scripts: installs the Debian packages
# that are missing (and only those), then configures and builds one build folder.
set -euo pipefail

KV_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-qpa-plugins
             libgtest-dev libgmock-dev googletest xvfb fonts-liberation fonts-dejavu-extra
             dpkg-dev file desktop-file-utils appstream lintian nlohmann-json3-dev libssl-dev
             libsqlite3-dev libpq-dev uuid-dev postgresql ccache mold chromium libpng-dev
             openssl shared-mime-info libglib2.0-bin libsystemd-dev
             python3-dbusmock dbus-daemon tzdata)
# Only the Windows stage of ./test needs these (tests/windows/run); ./run stays light.
KV_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb imagemagick wixl msitools osslsigncode)

# kv_install_missing [packages...]: the given packages, KV_PACKAGES when none are given.
kv_install_missing() {
    local wanted=("$@")
    [ ${#wanted[@]} -eq 0 ] && wanted=("${KV_PACKAGES[@]}")
    local missing=()
    for package in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# kv_source_date: the sources' date, not today's, goes into the program's title, the
# manual pages and the package, so the same commit always builds the same files, and a
# compiler cache keeps serving them.
kv_source_date() {
    local epoch
    if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$KV_ROOT" log -1 --format=%ct 2>/dev/null); then
        export SOURCE_DATE_EPOCH="$epoch"
    fi
}

# kv_configure DIR [cmake options...]
kv_configure() {
    local dir="$1"
    shift
    kv_source_date
    cmake -S "$KV_ROOT" -B "$KV_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# kv_build DIR [cmake options...] [-- TARGET...]: configures DIR and builds the targets
# named after "--", everything when none are.
kv_build() {
    local dir="$1" options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    for target in "$@"; do
        targets+=(--target "$target")
    done
    kv_configure "$dir" "${options[@]}"
    cmake --build "$KV_ROOT/$dir" --parallel "$(nproc)" "${targets[@]}"
}

# kv_build_main [TARGET...]: the main build in build/, the one the demo runs, the tests
# test and the Debian package ships: -O2 -g with Debian's hardening flags (fortified
# functions, stack protector, read-only relocations, immediate binding), as a Debian
# build sets them; the package strips the programs. The debug prefix maps stay out: they
# would name this folder in every compile command and keep a clone elsewhere from using
# the compiler cache.
kv_build_main() {
    local cxxflags ldflags
    cxxflags="$(DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" \
        DEB_CXXFLAGS_MAINT_STRIP="-g -O2" dpkg-buildflags --get CXXFLAGS)"
    cxxflags+=" $(DEB_BUILD_MAINT_OPTIONS="hardening=+all" dpkg-buildflags --get CPPFLAGS)"
    ldflags="$(DEB_BUILD_MAINT_OPTIONS="hardening=+all" dpkg-buildflags --get LDFLAGS)"
    kv_build build -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -- "$@"
}

# Shared by ./run and ./test: installs the Debian packages that are missing (and only
# those), then configures and builds one build folder.
set -euo pipefail

KV_PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-qpa-plugins
             libgtest-dev libgmock-dev googletest xvfb fonts-liberation fonts-dejavu-extra
             dpkg-dev file desktop-file-utils appstream lintian nlohmann-json3-dev libssl-dev
             libsqlite3-dev libpq-dev uuid-dev postgresql)
# Only the Windows stage of ./test needs these (tests/windows/run); ./run stays light.
KV_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb imagemagick)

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

# kv_build DIR [cmake options...]
kv_build() {
    local dir="$1"
    shift
    cmake -S "$KV_ROOT" -B "$KV_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$KV_ROOT/$dir" --parallel "$(nproc)"
}

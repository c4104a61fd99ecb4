# Shared by the scripts in this folder: package installation and the build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and testing need on Debian 12.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-image-formats-plugins
    libjpeg62-turbo-dev libexiv2-dev libzip-dev libgtest-dev libgmock-dev libbenchmark-dev)

# What some tests use besides: archive tools to make foreign archives, and an X server for the
# tests of the window on a real display.
TEST_PACKAGES=(zip unzip python3 xvfb xauth)

# What the fuzz targets need besides: clang with its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the format check needs: clang-format, which reads the rules in .clang-format.
FORMAT_PACKAGES=(clang-format)

# Installs the Debian packages that are missing, and nothing else.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# Configures and builds one CMake preset.
build_preset() {
    local preset="$1"
    cmake --preset "$preset" -S "$ROOT" >/dev/null
    cmake --build --preset "$preset"
}

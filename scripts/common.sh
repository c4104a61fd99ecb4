# Shared by the scripts in this folder: package installation and the build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and testing need on Debian 12: FreeType and the DejaVu fonts draw the callouts'
# labels.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-image-formats-plugins
    qt6-translations-l10n qt6-l10n-tools
    libjpeg62-turbo-dev libexiv2-dev libzip-dev libheif-dev libgtest-dev libgmock-dev
    libbenchmark-dev libfreetype-dev fonts-dejavu-core)

# What some tests use besides: archive tools to make foreign archives, an X server for the
# tests of the window on a real display, openbox to manage its windows there with xprop (in
# x11-utils) to see when it does, heif-enc to make HEIC and AVIF pictures, the shells whose
# completion of lupora-render is tested, strace to watch the order of the saves' syncs and
# renames, pngcheck to check the PNG files that carry a work, and the programs that read the
# documents the program writes: rsvg-convert (librsvg2-bin) and poppler's renderers for the SVG
# and PDF, pdflatex with TikZ for the LaTeX snippet (about 230 MB), and GNU parallel, whose
# spreading of a series over workers is run against lupora-render --jobs.
TEST_PACKAGES=(zip unzip python3 xvfb xauth openbox x11-utils libheif-examples bash-completion
    zsh strace pngcheck librsvg2-bin poppler-utils texlive-latex-base texlive-pictures parallel)

# What the fuzz targets need besides: clang with its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What scripts/test --compiler=clang needs besides: clang itself.
CLANG_PACKAGES=(clang)

# What the format check needs: clang-format, which reads the rules in .clang-format.
FORMAT_PACKAGES=(clang-format)

# What installing needs besides the build: scdoc makes the manual pages, rsvg-convert the PNG
# icons; and what checks those files as a desktop reads them: its validators, and man with groff
# to lay the pages out.
INSTALL_PACKAGES=(scdoc librsvg2-bin desktop-file-utils appstream shared-mime-info
    libxml2-utils man-db groff-base)

# What making the Debian package needs besides: dpkg-shlibdeps (in dpkg-dev), which finds the
# libraries the binaries link, and file, with which CPack picks the binaries out.
PACKAGE_PACKAGES=(dpkg-dev file)

# What the check of the installed package needs besides: xdg-mime with the MIME database reader
# it asks outside a desktop, python3 and cjpeg to make a photo for a render, and the shells that
# load the completions.
PACKAGE_CHECK_PACKAGES=(xdg-utils libfile-mimeinfo-perl python3 libjpeg-turbo-progs
    bash-completion zsh)

# What scripts/screenshots needs besides: ImageMagick, python3 and a font to draw the photo and
# take the screen, an X server without a screen, and xdotool to find the window.
SCREENSHOT_PACKAGES=(imagemagick python3 fonts-dejavu-core xvfb xauth xdotool)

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

# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: installs the Debian packages that are missing
# (as root) or names the one apt-get line to run, then configures and builds.

panelry_missing_packages() {
    local pkg missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    echo "${missing[@]:-}"
}

panelry_ensure_packages() {
    local missing
    missing=$(panelry_missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: $missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || { echo "apt-get update failed" >&2; return 1; }
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing >/dev/null ||
            { echo "Could not install: $missing" >&2; return 1; }
    else
        echo "Panelry needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends $missing" >&2
        return 1
    fi
}

# What building and testing needs (the last line: the installed desktop
# integration's checks; xdg-mime reads file types through libfile-mimeinfo-perl).
# qt6-charts-dev does not bring the OpenGL module its CMake files ask for.
PANELRY_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev
    qt6-image-formats-plugins
    libsqlite3-dev zlib1g-dev libmagick++-dev fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils mupdf-tools sqlite3 tellico-data libxml2-utils
    appstream desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl)
# What starting the program without a display needs as well.
PANELRY_RUN_PACKAGES=(xvfb xauth x11-apps imagemagick)

panelry_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || { echo "Configuring failed" >&2; return 1; }
    cmake --build "$dir" || { echo "Building failed" >&2; return 1; }
}

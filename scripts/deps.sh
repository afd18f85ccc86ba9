# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: daz_install_packages pkg...
daz_install_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

DAZ_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins
                    libgl-dev fonts-dejavu-core)
# The desktop files are checked with the desktop's own tools (gio launches an entry as a
# desktop would); dpkg-dev makes the package.
DAZ_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang
                   libclang-rt-14-dev clang-format desktop-file-utils appstream
                   shared-mime-info xdg-utils libglib2.0-bin groff-base dpkg-dev)

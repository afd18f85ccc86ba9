#!/usr/bin/env bash
# Builds the Debian package: installs the missing build packages, makes a release build of the
# editor and the CLI in build-deb/ (DAZ_PACKAGE_DIR), and packs it with CPack. Prints the
# package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
daz_install_packages "${DAZ_BUILD_PACKAGES[@]}" dpkg-dev

build=${DAZ_PACKAGE_DIR:-build-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAZ_BUILD_TESTS=OFF \
      -DDAZ_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/dazirever_*.deb

#!/usr/bin/env bash
# Builds the editor and starts it; arguments go to the editor (an INI file to open).
# Missing Debian packages are installed first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
daz_install_packages "${DAZ_BUILD_PACKAGES[@]}"

build=${DAZ_BUILD_DIR:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAZ_BUILD_BENCH=OFF \
      -DDAZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target DazIrever
exec "$build/src/DazIrever" "$@"

#!/usr/bin/env bash
# Builds the editor, the CLI, the tests and the benchmarks, then runs every test through CTest.
# Missing Debian packages are installed first.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
daz_install_packages "${DAZ_BUILD_PACKAGES[@]}" "${DAZ_TEST_PACKAGES[@]}"

build=${DAZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAZ_WERROR=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds the editor, the CLI, the tests and the benchmarks, then runs every test through CTest.
# A second build (clang) runs the core and CLI tests and a short fuzz run under AddressSanitizer
# and UndefinedBehaviorSanitizer; any report fails the run. Missing Debian packages are
# installed first, and every source file is checked against .clang-format. DAZ_SKIP_SANITIZE=1
# leaves the second build out.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
daz_install_packages "${DAZ_BUILD_PACKAGES[@]}" "${DAZ_TEST_PACKAGES[@]}"

# Every C and C++ file follows .clang-format; a difference fails the run before anything is built.
# bench/out is the benchmarks' own build tree (made by bench/compare.sh), not sources.
find src tests bench -path bench/out -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
    xargs -0 clang-format --dry-run -Werror

build=${DAZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAZ_WERROR=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

if [ "${DAZ_SKIP_SANITIZE:-0}" != 1 ]; then
    sanitize=${DAZ_SANITIZE_DIR:-build-sanitize}
    CC=clang CXX=clang++ cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDAZ_BUILD_GUI=OFF -DDAZ_BUILD_BENCH=OFF -DDAZ_SANITIZE=ON -DDAZ_BUILD_FUZZ=ON
    cmake --build "$sanitize"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$sanitize" --output-on-failure -j "$(nproc)"
fi

#!/usr/bin/env bash
# A longer fuzz campaign: runs each fuzzer for SECONDS from its stored corpus and keeps what it
# finds in OUT (grown corpora in OUT/NAME, crashes, leaks and slow inputs as OUT/NAME-*).
# Usage: campaign.sh BUILD_DIR SECONDS OUT [FUZZER...]
#   BUILD_DIR: a clang build with -DDAZ_BUILD_FUZZ=ON (and -DDAZ_SANITIZE=ON to catch more).
# Anything found belongs in the stored corpus as a fixture once it is fixed.
set -euo pipefail
build=$1 seconds=$2 out=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=(fuzz_ini_text fuzz_ini_operations fuzz_batch_script)
mkdir -p "$out"
for name in "${fuzzers[@]}"; do
    mkdir -p "$out/$name"
    echo "== $name: $seconds s"
    # -timeout flags any single input slower than 10 s; the grown corpus starts from the stored one.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/$name-" \
        "$out/$name" "$here/corpus/$name" >"$out/$name.log" 2>&1 || echo "   stopped: see $out/$name.log"
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' \
        "$out/$name.log" | sed 's/^/   /' || true
    ls "$out" | grep -E "^$name-" | sed 's/^/   found: /' || true
done

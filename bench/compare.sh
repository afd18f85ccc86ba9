#!/usr/bin/env bash
# Times `dazirever-cli normalize --output` (the editor's format) and `dazirever-cli set --output`
# (keep-layout: load, one new entry, save) on the wide, deep and ~100 MB files side by side, in
# one run, with the physical floor (one read, a memchr line count, one write) and with peers
# from Debian packages (SimpleIni, inih, Python's configparser). Beside them, the edits of an
# existing entry, each saved keeping the layout and in the editor's format (--editor-format):
# `set` of one key in the middle of the middle section (set_mid, set_mid_ef), and a batch of
# 1,000 `set`s and then 1,000 `get`s of existing keys spread over the file (edit, edit_ef).
# Prints a Markdown table with the median wall time of RUNS runs, its ratio to the floor, and
# the peak RSS as a multiple of the file's size (from /usr/bin/time -v).
#
# Usage: bench/compare.sh            (RUNS=3 by default; RUNS=5 bench/compare.sh for more)
#        SHAPES="wide deep" bench/compare.sh
#        TOOLS="floor dazirever_cli dazirever_keep" bench/compare.sh   (a subset of the programs)
#        TOOLS="floor set_mid set_mid_ef edit edit_ef" bench/compare.sh   (the edits only)
#        CLI=/path/to/dazirever-cli bench/compare.sh   (another build, e.g. of an older commit)
# It installs the packages it needs when they are missing (apt-get as root, else sudo), builds
# its own Release tree under bench/out/, and writes the data into bench/data/ (both ignored by
# git). It is not part of the test run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=${RUNS:-3}
shapes=${SHAPES:-"wide deep big"}

source "$root/scripts/deps.sh"
daz_install_packages cmake ninja-build g++ gcc pkg-config libbenchmark-dev libsimpleini-dev \
    libinih-dev python3 time

build="$here/out/build"
bin="$here/out/bin"
work="$here/out/work"
data="$here/data"
mkdir -p "$bin" "$work" "$data"

echo "Building (Release) in $build ..." >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAZ_BUILD_GUI=OFF \
    -DDAZ_BUILD_TESTS=OFF -DDAZ_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target dazirever-cli gen_ini floor -j 2 >/dev/null
cli=${CLI:-"$build/src/cli/dazirever-cli"}
gen="$build/bench/gen_ini"
floor="$build/bench/floor"

# The peers are built here, with the product's optimisation level, and never linked into it.
g++ -std=c++20 -O3 -DNDEBUG "$here/peers/simpleini_peer.cpp" -o "$bin/simpleini_peer" -lsimpleini
gcc -O3 -DNDEBUG "$here/peers/inih_peer.c" -o "$bin/inih_peer" $(pkg-config --cflags --libs inih)

for shape in $shapes; do
    if [ ! -s "$data/$shape.ini" ]; then
        echo "Generating $data/$shape.ini ..." >&2
        "$gen" "$shape" "$data/$shape.ini"
    fi
done

# The entries the edits touch, picked from the file's own lines: a stored line is one that is not
# blank and not a ";" comment, a header is "[name]", an entry's key is what stands before its
# first "=" (blanks around names trimmed, as the engine trims them).
pick_entries='
    { sub(/\r$/, ""); line = $0; gsub(/^[ \t]+|[ \t]+$/, "", line) }
    line == "" || substr(line, 1, 1) == ";" { next }
    line ~ /^\[.*\]$/ { section = substr(line, 2, length(line) - 2); gsub(/^[ \t]+|[ \t]+$/, "", section); ++sections; next }
    sections > 0 && index(line, "=") > 0 {
        key = substr(line, 1, index(line, "=") - 1); gsub(/[ \t]+$/, "", key)
        if (key != "") entry(section, key)
    }'
# middle_entry FILE: "SECTION<TAB>KEY" of the middle entry of the middle section.
middle_entry() {
    local sections
    sections=$(awk "function entry(s, k) {} $pick_entries END { print sections }" "$1")
    awk -v want=$(((sections + 1) / 2)) "
        function entry(s, k) { if (sections == want) keys[++n] = s \"\t\" k }
        $pick_entries
        END { print keys[int((n + 1) / 2)] }" "$1"
}
# edit_script FILE: 1,000 `set`s of existing keys spread evenly over the file, then a `get` of
# each (default "(missing)", which none prints), as a batch script: TAB between words, a
# backslash written as \\.
edit_script() {
    local entries
    entries=$(awk "function entry(s, k) { ++n } $pick_entries END { print n }" "$1")
    awk -v stride=$((entries / 1000)) "
        function esc(w) { gsub(/\\\\/, \"\\\\\\\\\", w); return w }
        function entry(s, k) {
            if (n < 1000 && ++seen % stride == int(stride / 2)) { ++n; e[n] = esc(s) \"\t\" esc(k) }
        }
        $pick_entries
        END {
            for (i = 1; i <= n; ++i) print \"set\t\" e[i] \"\tedited value\"
            for (i = 1; i <= n; ++i) print \"get\t\" e[i] \"\t(missing)\"
        }" "$1"
}

# run_once NAME OUT COMMAND...: one timed run; appends "wall_s rss_kb cpu_s" to $work/NAME.runs.
run_once() {
    local name=$1 out=$2
    shift 2
    rm -f "$out"
    sync
    local start=$EPOCHREALTIME
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" <"${stdin:-/dev/null}" >/dev/null \
        2>"$work/stderr.txt"; then
        echo "$name failed:" >&2
        cat "$work/stderr.txt" "$work/time.txt" >&2
        exit 1
    fi
    local end=$EPOCHREALTIME
    local rss
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    local cpu
    cpu=$(awk -F': ' '/User time|System time/ { c += $2 } END { print c }' "$work/time.txt")
    awk -v s="$start" -v e="$end" -v r="$rss" -v c="$cpu" \
        'BEGIN { printf "%.6f %d %.2f\n", e - s, r, c }' >>"$work/$name.runs"
    rm -f "$out"
}

read -r -a tools <<<"${TOOLS:-floor floor_fsync dazirever_cli dazirever_keep inih simpleini configparser}"
label() {
    case $1 in
        floor) echo "floor (read, memchr, write)" ;;
        floor_fsync) echo "floor + fsync" ;;
        dazirever_cli) echo "**dazirever-cli normalize**" ;;
        dazirever_keep) echo "**dazirever-cli set (keep layout)**" ;;
        set_mid) echo "set of a middle key (keep layout)" ;;
        set_mid_ef) echo "set of a middle key (editor's format)" ;;
        edit) echo "batch: 1,000 sets + 1,000 gets (keep layout)" ;;
        edit_ef) echo "batch: 1,000 sets + 1,000 gets (editor's format)" ;;
        inih) echo "inih 55 (C, parse + write back)" ;;
        simpleini) echo "SimpleIni 4.19 (C++)" ;;
        configparser) echo "Python $(python3 -c 'import sys; print(sys.version.split()[0])') configparser" ;;
    esac
}

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), $(free -g | awk '/Mem:/ {print $2}') GB;"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); median of $runs runs; page cache warm."
echo
echo "| file | program | wall time (s) | × floor | CPU (s) | peak RSS (MB) | RSS × file size |"
echo "|---|---|---:|---:|---:|---:|---:|"
for shape in $shapes; do
    in="$data/$shape.ini"
    out="$work/$shape.out.ini"
    insize=$(stat -c %s "$in")
    rm -f "$work"/*.runs
    IFS=$'\t' read -r mid_section mid_key < <(middle_entry "$in")
    edit_script "$in" >"$work/$shape.edit.tsv"
    cat "$in" >/dev/null  # every program starts with the file in the page cache
    for ((r = 0; r < runs; r++)); do
        echo "  $shape: run $((r + 1)) of $runs" >&2
        for tool in "${tools[@]}"; do
            case $tool in
                floor) run_once floor "$out" "$floor" "$in" "$out" ;;
                floor_fsync) run_once floor_fsync "$out" "$floor" "$in" "$out" --fsync ;;
                dazirever_cli) run_once dazirever_cli "$out" "$cli" normalize --output "$out" "$in" ;;
                dazirever_keep)
                    run_once dazirever_keep "$out" "$cli" set --output "$out" "$in" Bench Key value ;;
                set_mid)
                    run_once set_mid "$out" "$cli" set --output "$out" "$in" "$mid_section" \
                        "$mid_key" "edited value" ;;
                set_mid_ef)
                    run_once set_mid_ef "$out" "$cli" set --editor-format --output "$out" "$in" \
                        "$mid_section" "$mid_key" "edited value" ;;
                edit)
                    stdin="$work/$shape.edit.tsv" run_once edit "$out" "$cli" batch --output "$out" "$in" ;;
                edit_ef)
                    stdin="$work/$shape.edit.tsv" run_once edit_ef "$out" "$cli" batch \
                        --editor-format --output "$out" "$in" ;;
                inih) run_once inih "$out" "$bin/inih_peer" "$in" "$out" ;;
                simpleini) run_once simpleini "$out" "$bin/simpleini_peer" "$in" "$out" ;;
                configparser)
                    run_once configparser "$out" python3 "$here/peers/configparser_peer.py" "$in" "$out" ;;
            esac
        done
    done
    # Median wall time of the runs and the CPU time of that run; peak RSS is the largest seen.
    median() { sort -n -k1,1 "$work/$1.runs" | awk '{ t[NR] = $1 " " $3 } END { print t[int((NR + 1) / 2)] }'; }
    maxrss() { sort -n -k2,2 "$work/$1.runs" | tail -1 | awk '{ print $2 }'; }
    floor_time=$(median floor | cut -d' ' -f1)
    for tool in "${tools[@]}"; do
        read -r t cpu < <(median "$tool")
        rss=$(maxrss "$tool")
        awk -v shape="$shape" -v mb="$insize" -v name="$(label "$tool")" -v t="$t" -v f="$floor_time" \
            -v cpu="$cpu" -v rss="$rss" 'BEGIN {
                printf "| %s (%.1f MB) | %s | %.3f | %.1f | %.2f | %.1f | %.2f |\n",
                       shape, mb / 1e6, name, t, t / f, cpu, rss * 1024 / 1e6, rss * 1024 / mb }'
    done
done
rm -f "$work"/*.runs "$work"/*.edit.tsv "$work/time.txt" "$work/stderr.txt"
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

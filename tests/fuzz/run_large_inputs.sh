#!/usr/bin/env bash
# Runs a fuzzer once on each of a set of large inputs, made afresh in a temporary folder with
# coreutils alone (too big to store, and longer than the fuzzer's generated inputs): a 1 MB line
# and header, 100,000 headers and keys (distinct, and the same one over and over), about 1 MB
# each of lone CRs, LF CR pairs, NUL bytes, bytes that are not UTF-8, byte-order marks, batch
# lines and escapes; each also with a byte-order mark in front. Usage: run_large_inputs.sh FUZZER
set -euo pipefail
fuzzer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
mb=1048576
# rep UNIT BYTES: UNIT (printf escapes) repeated to at least BYTES bytes.
rep() {
    local s
    s=$(printf "$1"; printf x)
    s=${s%x}
    while ((${#s} < $2)); do s=$s$s; done
    printf '%s' "$s"
}
cd "$work"
{ printf '[S]\nk='; rep x $mb; printf '\n'; } >long-line
{ printf '['; rep h $mb; printf ']\nk=v\n'; } >long-header
seq 0 99999 | sed 's/.*/[s&]/' >headers
rep '[s]\nk=v\n' 800000 >same-headers
{ echo '[S]'; seq 0 99999 | sed 's/.*/key&=value/'; } >keys
{ echo '[S]'; rep 'Key=value\n' 1000000; } >same-keys
rep '[S]\rk=v\r' $mb >lone-cr
rep '[S]\n\rk=v\n\r' $mb >lf-cr
head -c $mb /dev/zero >nul
high=''
for i in $(seq 128 255); do high+=$(printf "\\$(printf %o "$i")"); done
rep "$high" $mb >not-utf8
rep '\xEF\xBB\xBF' $mb >boms
seq 0 99999 | sed 's/.*/set\tS\tk&\tv/' >set-lines
{ printf 'set\tS\tk\t'; rep '\\x41\\t' $mb; printf '\n'; } >escapes
for name in *; do { printf '\xEF\xBB\xBF'; cat "$name"; } >"$name-bom"; done
cd - >/dev/null
# Given files (not folders), libFuzzer runs each input once, whole, and stops at the first fault.
"$fuzzer" -rss_limit_mb=4096 -timeout=120 "$work"/* 2>&1 | tail -n 3

#!/usr/bin/env bash
# Runs a fuzzer once on each of a set of large inputs, made afresh in a temporary folder (too big
# to store, and longer than the fuzzer's generated inputs): a 1 MB line, 100,000 headers, 1 MB
# of lone CRs, of LF CR pairs, of NUL bytes and of bytes that are not UTF-8, byte-order marks
# before all of them. Usage: run_large_inputs.sh FUZZER
set -euo pipefail
fuzzer=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
out = sys.argv[1]
mb = 1 << 20
inputs = {
    "long-line": b"[S]\nk=" + b"x" * mb + b"\n",
    "long-header": b"[" + b"h" * mb + b"]\nk=v\n",
    "headers": b"".join(b"[s%d]\n" % i for i in range(100000)),
    "same-headers": b"[s]\nk=v\n" * 100000,
    "keys": b"[S]\n" + b"".join(b"key%d=value\n" % i for i in range(100000)),
    "same-keys": b"[S]\n" + b"Key=value\n" * 100000,
    "lone-cr": b"[S]\rk=v\r" * (mb // 8),
    "lf-cr": b"[S]\n\rk=v\n\r" * (mb // 10),
    "nul": b"\0" * mb,
    "not-utf8": bytes(range(128, 256)) * (mb // 128),
    "boms": b"\xEF\xBB\xBF" * (mb // 3),
    "set-lines": b"".join(b"set\tS\tk%d\tv\n" % i for i in range(100000)),
    "escapes": b"set\tS\tk\t" + b"\\x41\\t" * (mb // 6) + b"\n",
}
for name, data in inputs.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    with open(os.path.join(out, name + "-bom"), "wb") as f:
        f.write(b"\xEF\xBB\xBF" + data)
PY
# Given files (not folders), libFuzzer runs each input once, whole, and stops at the first fault.
"$fuzzer" -rss_limit_mb=4096 -timeout=120 "$work"/* 2>&1 | tail -n 3

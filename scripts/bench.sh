#!/usr/bin/env bash
# Runs every benchmark program built from bench/*_bench.cpp and reports, per benchmark,
# our figure next to a baseline measured in the same run, and their ratio.
#
# A bench program is a Google Benchmark program that registers each case twice, doing the
# same work: "ours/<case>" and "baseline/<case>". scripts/bench_report.py pairs them by
# <case>. Arguments are passed to every program (e.g. --benchmark_filter=idle or
# --benchmark_repetitions=5; with repetitions the median is reported).
#
# Output: the table on stdout; every program's raw JSON under <build>/bench-results/ and
# the paired results in <build>/bench-results.json.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build="${WL_BENCH_BUILD:-build/release}"
raw="$build/bench-results"
mkdir -p "$raw"

outputs=()
for src in bench/*_bench.cpp; do
    [ -e "$src" ] || continue
    name="$(basename "$src" .cpp)"
    program="$build/bench/$name"
    if [ ! -x "$program" ]; then
        echo "bench: $program is missing; build first (./wl build)" >&2
        exit 1
    fi
    echo "== $name" >&2
    if ! "$program" --benchmark_out="$raw/$name.json" --benchmark_out_format=json "$@" \
        >"$raw/$name.log" 2>&1; then
        cat "$raw/$name.log" >&2
        echo "bench: $name failed" >&2
        exit 1
    fi
    outputs+=("$raw/$name.json")
done

if [ ${#outputs[@]} -eq 0 ]; then
    echo "bench: no benchmark programs in bench/" >&2
    exit 0
fi
python3 scripts/bench_report.py --out "$build/bench-results.json" "${outputs[@]}"

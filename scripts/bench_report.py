#!/usr/bin/env python3
"""Pairs Google Benchmark results named "ours/<case>" and "baseline/<case>".

Reads the JSON files that bench programs write with --benchmark_out_format=json, prints
one line per case with our time, the baseline's time from the same run and the ratio
ours / baseline (below 1 means we are faster), and writes everything as one JSON file.

With repetitions the median is used; otherwise the mean of the runs. A case without its
other half is listed on its own. Exits with 1 when a benchmark reported an error.
"""

import argparse
import datetime
import json
import os
import statistics
import sys

PREFIXES = ("ours", "baseline")
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def split_name(run_name):
    head, sep, rest = run_name.partition("/")
    if sep and head in PREFIXES and rest:
        return head, rest
    return None, run_name


def figures(entries):
    """Real and CPU time per iteration of one benchmark, in ns."""
    medians = [e for e in entries if e.get("aggregate_name") == "median"]
    if medians:
        chosen = medians
    else:
        chosen = [e for e in entries if e.get("run_type", "iteration") == "iteration"]
    if not chosen:
        return None
    scale = TO_NS[chosen[0].get("time_unit", "ns")]
    return {
        "real_ns": statistics.mean(e["real_time"] for e in chosen) * scale,
        "cpu_ns": statistics.mean(e["cpu_time"] for e in chosen) * scale,
        "iterations": sum(int(e.get("iterations", 0)) for e in chosen),
    }


def read_program(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    program = os.path.splitext(os.path.basename(path))[0]
    runs = {}
    errors = []
    for entry in data.get("benchmarks", []):
        run_name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors.append(f"{program}: {run_name}: {entry.get('error_message', 'error')}")
            continue
        runs.setdefault(run_name, []).append(entry)
    return program, data.get("context", {}), runs, errors


def pair(program, runs):
    cases = {}
    order = []
    for run_name, entries in runs.items():
        side, case = split_name(run_name)
        if case not in cases:
            cases[case] = {}
            order.append(case)
        cases[case][side or "ours"] = figures(entries)
    results = []
    for case in order:
        ours = cases[case].get("ours")
        base = cases[case].get("baseline")
        ratio = None
        if ours and base and base["real_ns"] > 0:
            ratio = ours["real_ns"] / base["real_ns"]
        results.append(
            {"program": program, "case": case, "ours": ours, "baseline": base, "ratio": ratio}
        )
    return results


def human(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inputs", nargs="+", help="JSON files written by bench programs")
    parser.add_argument("--out", required=True, help="where to write the paired results")
    args = parser.parse_args()

    results, errors, contexts = [], [], {}
    for path in args.inputs:
        program, context, runs, program_errors = read_program(path)
        contexts[program] = context
        errors.extend(program_errors)
        results.extend(pair(program, runs))

    rows = [("benchmark", "ours", "baseline", "ours/baseline")]
    for r in results:
        ours = r["ours"]["real_ns"] if r["ours"] else None
        base = r["baseline"]["real_ns"] if r["baseline"] else None
        ratio = f"{r['ratio']:.2f}x" if r["ratio"] is not None else "-"
        rows.append((f"{r['program']}: {r['case']}", human(ours), human(base), ratio))
    widths = [max(len(row[i]) for row in rows) for i in range(4)]
    for row in rows:
        print(
            row[0].ljust(widths[0])
            + "  "
            + "  ".join(cell.rjust(width) for cell, width in zip(row[1:], widths[1:]))
        )
    print("(real time per iteration; a ratio below 1 means ours is faster)")

    report = {
        "generated": datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
        "unit": "ns per iteration",
        "results": results,
        "errors": errors,
        "context": contexts,
    }
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(report, f, indent=2)
        f.write("\n")
    print(f"results: {args.out}")

    for e in errors:
        print(f"error: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

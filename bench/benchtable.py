#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs benchmark programs and prints their medians beside same-run baselines.

Called by bench/run after the build; the conventions are in bench/README.md.
"""
import argparse
import json
import os
import subprocess
import sys
from pathlib import Path

BASELINE = "baseline"
RATIO_COUNTER = "ratio"
DEFAULT_SIZES = ["1000", "10000", "100000"]
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder holding bench/bench_* programs")
    parser.add_argument("--program", action="append", default=[], help="a bench program's name (repeatable)")
    parser.add_argument("--sizes", default=",".join(DEFAULT_SIZES), help="catalogue sizes, comma-separated")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="", help="only benchmarks whose name contains this text")
    return parser.parse_args(argv)


def ere_literal(text):
    # Google Benchmark's filter is a regular expression; brackets quote a character
    # the same way in POSIX and ECMAScript syntax.
    return "".join(f"[{c}]" if c in ".*+?()[{}|$" else ("\\^" if c == "^" else c) for c in text)


def size_of(name, sizes):
    for part in name.split("/"):
        if part in sizes:
            return part
    return ""


def list_benchmarks(program, env):
    out = subprocess.run([program, "--benchmark_list_tests=true"], env=env, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"{program} --benchmark_list_tests failed:\n{out.stderr}")
    return [line.strip() for line in out.stdout.splitlines() if line.strip()]


def run_group(program, names, size, sizes, args, env, json_path):
    """Runs one process for the benchmarks of one size; returns (results, peak KiB)."""
    pattern = "^(" + "|".join(ere_literal(n) for n in names) + ")$"
    command = [
        program,
        f"--benchmark_filter={pattern}",
        f"--benchmark_repetitions={args.repetitions}",
        "--benchmark_report_aggregates_only=true",
        "--benchmark_format=console",
        f"--benchmark_out={json_path}",
        "--benchmark_out_format=json",
    ]
    process = subprocess.Popen(command, env=env, stdout=sys.stderr)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{Path(program).name} ({size or 'no size'}) exited with {process.returncode}")
    with open(json_path) as f:
        report = json.load(f)
    wanted = set(names)
    results = {}
    for entry in report.get("benchmarks", []):
        run_name = entry.get("run_name", entry["name"])
        if run_name not in wanted or entry.get("error_occurred"):
            continue
        # With repetitions only the median aggregate counts; a single run has no aggregates.
        is_median = entry.get("run_type") == "aggregate" and entry.get("aggregate_name") == "median"
        if not is_median and not (args.repetitions <= 1 and entry.get("run_type", "iteration") == "iteration"):
            continue
        results[run_name] = {
            "ns": entry["real_time"] * TO_NS.get(entry.get("time_unit", "ns"), 1.0),
            "ratio": entry.get(RATIO_COUNTER),
            "size": size_of(run_name, sizes),
        }
    return results, usage.ru_maxrss


def without_baseline(name):
    parts = name.split("/")
    return "/".join(p for p in parts if p != BASELINE) if BASELINE in parts else None


def build_rows(program, results, peaks):
    """One row per measured benchmark, its baseline beside it; unpaired baselines alone."""
    baselines = {}
    for name in results:
        measured = without_baseline(name)
        if measured is not None:
            baselines[measured] = name
    rows = []
    for name, r in results.items():
        if without_baseline(name) is not None and without_baseline(name) in results:
            continue  # shown beside its benchmark
        base = results.get(baselines.get(name, ""))
        ratio = r["ratio"]
        if ratio is None and base and base["ns"] > 0:
            ratio = r["ns"] / base["ns"]
        rows.append({
            "program": program, "name": name, "size": r["size"], "ns": r["ns"],
            "baseline_ns": base["ns"] if base else None, "ratio": ratio,
            "peak_kib": peaks.get(r["size"], 0),
        })
    return rows


def row_order(row):
    # A benchmark's sizes stand together, smallest first.
    family = "/".join(p for p in row["name"].split("/") if p != row["size"])
    return (family, int(row["size"] or 0))


def human_time(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def print_table(rows, repetitions, out):
    header = ["program", "benchmark", "entries", f"median of {repetitions}", "baseline", "ratio", "peak RSS"]
    table = [header]
    for r in rows:
        table.append([
            r["program"], r["name"], r["size"] or "-", human_time(r["ns"]), human_time(r["baseline_ns"]),
            f"{r['ratio']:.2f}" if r["ratio"] is not None else "-",
            f"{r['peak_kib'] / 1024:.1f} MiB" if r["peak_kib"] else "-",
        ])
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    numeric = {2, 3, 4, 5, 6}
    for index, row in enumerate(table):
        cells = [c.rjust(w) if i in numeric else c.ljust(w) for i, (c, w) in enumerate(zip(row, widths))]
        print("  ".join(cells).rstrip(), file=out)
        if index == 0:
            print("  ".join("-" * w for w in widths), file=out)


def main(argv):
    args = parse_args(argv)
    build = Path(args.build).resolve()
    sizes = [s.strip() for s in args.sizes.split(",") if s.strip()]
    data = build / "bench-data"
    json_dir = build / "bench-json"
    data.mkdir(parents=True, exist_ok=True)
    json_dir.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, PANELRY_BENCH_SIZES=",".join(sizes), PANELRY_BENCH_DATA=str(data),
               QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))

    rows, failures = [], []
    for name in args.program:
        program = str(build / "bench" / name)
        try:
            names = [n for n in list_benchmarks(program, env) if args.filter in n]
            groups = {}
            for n in names:
                # A benchmark registered for a catalogue size that was not asked for is skipped.
                if size_of(n, DEFAULT_SIZES) and not size_of(n, sizes):
                    continue
                groups.setdefault(size_of(n, sizes), []).append(n)
            results, peaks = {}, {}
            for size, members in sorted(groups.items(), key=lambda g: int(g[0] or 0)):
                got, peak = run_group(program, members, size, sizes, args, env, json_dir / f"{name}-{size or 'all'}.json")
                results.update(got)
                peaks[size] = peak
            rows += sorted(build_rows(name, results, peaks), key=row_order)
        except (RuntimeError, OSError, json.JSONDecodeError) as error:
            failures.append(f"{name}: {error}")

    with open(build / "bench-results.txt", "w") as saved:
        for out in (sys.stdout, saved):
            print(file=out)
            print_table(rows, args.repetitions, out)
    print(f"\nTable saved to {build / 'bench-results.txt'}; JSON in {json_dir}")
    for failure in failures:
        print(f"FAILED {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

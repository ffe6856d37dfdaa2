#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs benchmark programs and prints their medians beside same-run baselines.

Called by bench/run after the build; the conventions are in bench/README.md.
"""
import argparse
import json
import math
import os
import subprocess
import sys
from pathlib import Path

BASELINE = "baseline"
RATIO_COUNTER = "ratio"
DEFAULT_SIZES = ["1000", "10000", "100000", "300000"]
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
LARGE_SIZE = 300000
# The growth exponent is taken between these two sizes: log(t300k / t100k) / log(3).
GROWTH_FROM, GROWTH_TO = "100000", "300000"


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder holding bench/bench_* programs")
    parser.add_argument("--program", action="append", default=[], help="a bench program's name (repeatable)")
    parser.add_argument("--sizes", default=",".join(DEFAULT_SIZES), help="catalogue sizes, comma-separated")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--large-repetitions", type=int, default=3,
                        help=f"repetitions at {LARGE_SIZE} entries and more, where one run takes seconds")
    parser.add_argument("--filter", action="append", default=[],
                        help="only benchmarks whose name contains this text (repeatable: any of them)")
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


def repetitions_for(size, args):
    return args.large_repetitions if size and int(size) >= LARGE_SIZE else args.repetitions


def run_group(program, names, size, sizes, args, env, json_path):
    """Runs one process for the benchmarks of one size; returns (results, peak KiB)."""
    pattern = "^(" + "|".join(ere_literal(n) for n in names) + ")$"
    repetitions = repetitions_for(size, args)
    command = [
        program,
        f"--benchmark_filter={pattern}",
        f"--benchmark_repetitions={repetitions}",
        "--benchmark_report_aggregates_only=true",
        # Repetitions of a benchmark and its baseline take turns in a random
        # order, so that a machine that slows down for a while slows both.
        "--benchmark_enable_random_interleaving=true",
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
        if not is_median and not (repetitions <= 1 and entry.get("run_type", "iteration") == "iteration"):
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
            "peak_kib": peaks.get(name, 0),
        })
    return rows


def family_of(row):
    return "/".join(p for p in row["name"].split("/") if p != row["size"])


def row_order(row):
    # A benchmark's sizes stand together, smallest first.
    return (family_of(row), int(row["size"] or 0))


def exponent(t_from, t_to):
    if not t_from or not t_to or t_from <= 0 or t_to <= 0:
        return None
    return math.log(t_to / t_from) / math.log(int(GROWTH_TO) / int(GROWTH_FROM))


def add_growth(rows):
    """Sets, on each row of the larger growth size, the exponent of its time and its baseline's."""
    by_family = {}
    for r in rows:
        by_family.setdefault((r["program"], family_of(r)), {})[r["size"]] = r
    for sizes in by_family.values():
        small, large = sizes.get(GROWTH_FROM), sizes.get(GROWTH_TO)
        if small and large:
            large["growth"] = exponent(small["ns"], large["ns"])
            large["baseline_growth"] = exponent(small["baseline_ns"], large["baseline_ns"])


def human_time(ns):
    if ns is None:
        return "-"
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def beyond(r):
    """The time the benchmark takes beyond its baseline."""
    if r["baseline_ns"] is None:
        return "-"
    difference = r["ns"] - r["baseline_ns"]
    return ("-" if difference < 0 else "") + human_time(abs(difference))


def growth_text(value):
    return f"{value:.2f}" if value is not None else "-"


def print_table(rows, args, out):
    header = ["program", "benchmark", "entries", "median", "baseline", "ratio", "beyond", "growth", "base growth",
              "peak RSS"]
    table = [header]
    for r in rows:
        table.append([
            r["program"], r["name"], r["size"] or "-", human_time(r["ns"]), human_time(r["baseline_ns"]),
            f"{r['ratio']:.2f}" if r["ratio"] is not None else "-", beyond(r),
            growth_text(r.get("growth")), growth_text(r.get("baseline_growth")),
            f"{r['peak_kib'] / 1024:.1f} MiB" if r["peak_kib"] else "-",
        ])
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    numeric = set(range(2, len(header)))
    for index, row in enumerate(table):
        cells = [c.rjust(w) if i in numeric else c.ljust(w) for i, (c, w) in enumerate(zip(row, widths))]
        print("  ".join(cells).rstrip(), file=out)
        if index == 0:
            print("  ".join("-" * w for w in widths), file=out)
    print(f"\nmedian: of {args.repetitions} repetitions, {args.large_repetitions} at {LARGE_SIZE:,} entries and more; "
          "ratio: median / baseline; beyond: median - baseline;\n"
          f"growth, base growth: log(t{int(GROWTH_TO) // 1000}k / t{int(GROWTH_FROM) // 1000}k) / "
          f"log({int(GROWTH_TO) // int(GROWTH_FROM)}) of the benchmark and of its baseline (1 is linear)", file=out)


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
            names = [n for n in list_benchmarks(program, env) if not args.filter or any(f in n for f in args.filter)]
            groups = {}
            for n in names:
                # A benchmark registered for a catalogue size that was not asked for is skipped.
                if size_of(n, DEFAULT_SIZES) and not size_of(n, sizes):
                    continue
                # A baseline shown on its own row (no benchmark of its name) runs in
                # a process of its own: a heavy one would otherwise leave its traces
                # in the caches of the benchmarks whose turns it shares.
                alone = without_baseline(n) is not None and without_baseline(n) not in names
                groups.setdefault((size_of(n, sizes), alone), []).append(n)
            results, peaks = {}, {}
            for (size, alone), members in sorted(groups.items(), key=lambda g: (int(g[0][0] or 0), g[0][1])):
                json_path = json_dir / f"{name}-{size or 'all'}{'-alone' if alone else ''}.json"
                got, peak = run_group(program, members, size, sizes, args, env, json_path)
                results.update(got)
                peaks.update({member: peak for member in got})
            program_rows = sorted(build_rows(name, results, peaks), key=row_order)
            add_growth(program_rows)
            rows += program_rows
        except (RuntimeError, OSError, json.JSONDecodeError) as error:
            failures.append(f"{name}: {error}")

    with open(build / "bench-results.txt", "w") as saved:
        for out in (sys.stdout, saved):
            print(file=out)
            print_table(rows, args, out)
    print(f"\nTable saved to {build / 'bench-results.txt'}; JSON in {json_dir}")
    for failure in failures:
        print(f"FAILED {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""How the steps scale from 100k to 1M to 10M to 100M records: time, MB/s and peak memory
per step, and the ratios 10M / 1M and 100M / 10M, measured in one run with the sizes
alternating.

  bench/scaling.py [--runs N] [--sizes 100000,1000000,10000000,100000000] [--data DIR]

Makes the generated tables it lacks (build/release/bench/gen_table, else
../shared/bench/gen_table.py or $GEN_TABLE) under DIR (default bench/data/) as gen_N.zem
and gen_N.csv; the 100M ones take a few minutes and about 18 GB. A step whose peak would
pass the memory available (MemAvailable less 1 GB, told by the step at the size below) is
left out and shown as "-", as is one past 18 GB; the editor's steps are judged by the open
peak with the sorts' scratch on top. Steps:
  read      zemtool info FILE.zem, the whole process
  import    zemtool import FILE.csv OUT, the whole process: CSV read, build and save
  save      zemtool convert FILE.zem OUT minus the read, the writing step
  open      the editor's Open, command to painted grid (gui_bench, offscreen)
  sort text / sort number   the index step alone, by Name and by Price
  post      posting an edit in the view sorted by Price (a record moving far)
  export own / export Name   the editor's CSV export, writing step, own order and sorted
                             by Name (MB/s of the CSV written)
  save own / save Name       the table file writer as Save calls it, to the file on the
                             disk, own order and sorted by Name
  dd        dd bs=1M conv=fdatasync copying the table file: the disk's speed, the floor
            for save
Peak memory: the whole process for read and save; for open, the editor's peak while
holding the table (before any sort); in MB of 10^6 bytes, as the files' sizes, and over the
file's size in the last lines. Medians of N runs (default 3).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

from benchrun import GEN, TOP, ZEMTOOL, timed

GUI_BENCH = os.path.join(TOP, "build", "release", "bench", "gui_bench")
GEN_CPP = os.path.join(TOP, "build", "release", "bench", "gen_table")
DATA = os.path.join(TOP, "bench", "data")
# Peak bytes per file byte a step may reach, where the size below has not told it yet.
FIRST_GUESS = {"read": 1.4, "import": 2.8, "open": 1.6}
# The editor's sorts take scratch on top of the table it holds: its peak over the open one.
SORT_SCRATCH = 1.25
# The most one step may take: the machine is shared.
MAX_PEAK_MB = 18000


def available_mb():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) * 1024 / 1e6
    return float("inf")


def fits(rows, step, results):
    """Whether the step's peak, scaled from the largest smaller size measured, fits in memory."""
    path = os.path.join(DATA, f"gen_{rows}" + (".csv" if step == "import" else ".zem"))
    size_mb = os.path.getsize(path) / 1e6
    per_byte = FIRST_GUESS[step]
    for smaller in sorted((r for r in results if r < rows), reverse=True):
        peaks = [m for _, m in results[smaller][step] if m is not None]
        if peaks:
            small = os.path.getsize(os.path.join(DATA, f"gen_{smaller}" + (".csv" if step == "import" else ".zem"))) / 1e6
            per_byte = max(peaks) / small
            break
    peak = size_mb * per_byte * (SORT_SCRATCH if step == "open" else 1.0)
    if peak < min(available_mb() - 1024, MAX_PEAK_MB):
        return True
    print(f"{rows:,} records: {step} left out, its peak would be about {peak:,.0f} MB", flush=True)
    return False


def editor_figures(path):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([GUI_BENCH, path, "--pages", "2", "--no-whole-table"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, check=True, env=env).stdout
    def number(pattern):
        return float(re.search(pattern, out).group(1))
    return {
        "open": (number(r"open: command to painted grid\s+([\d.]+) ms") / 1000,
                 number(r"peak memory holding the table\s+([\d.]+) MB")),
        "sort text": (number(r"sort Name\s+step alone:\s+([\d.]+) ms") / 1000, None),
        "sort number": (number(r"sort Price\s+step alone:\s+([\d.]+) ms") / 1000, None),
        "post": (number(r"post an edit in the sorted view\s+([\d.]+) ms") / 1000, None),
        "export own": (number(r"export CSV, in its own order\s+([\d.]+) ms") / 1000, None),
        "export Name": (number(r"export CSV, sorted by Name\s+([\d.]+) ms") / 1000, None),
        "save own": (number(r"save, in its own order\s+([\d.]+) ms") / 1000, None),
        "save Name": (number(r"save, sorted by Name\s+([\d.]+) ms") / 1000, None),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--sizes", default="100000,1000000,10000000,100000000")
    ap.add_argument("--data", default=os.path.join(TOP, "bench", "data"))
    a = ap.parse_args()
    if not (os.path.exists(ZEMTOOL) and os.path.exists(GUI_BENCH)):
        subprocess.run(["make", "-C", TOP, "build"], check=True)
    global DATA
    data = DATA = a.data
    os.makedirs(data, exist_ok=True)
    out_file = os.path.join(tempfile.gettempdir(), "zem-scaling-out.zem")
    sizes = [int(s) for s in a.sizes.split(",")]
    files = {}
    for rows in sizes:
        prefix = os.path.join(data, f"gen_{rows}")
        if not (os.path.exists(prefix + ".zem") and os.path.exists(prefix + ".csv")):
            print(f"generating {rows} records ...", flush=True)
            if os.path.exists(GEN_CPP):
                subprocess.run([GEN_CPP, "--rows", str(rows), "--out", prefix, "--forms", "zem,csv"], check=True)
            else:
                subprocess.run([sys.executable, GEN, "--rows", str(rows), "--out", prefix], check=True)
        files[rows] = prefix + ".zem"
    steps = ["read", "import", "save", "open", "sort text", "sort number", "post",
             "export own", "export Name", "save own", "save Name", "dd"]
    results = {rows: {step: [] for step in steps} for rows in sizes}
    for run in range(a.runs):
        for rows in sizes:  # alternating, so a busy moment hits every size alike
            if not fits(rows, "read", results):
                continue
            read = timed([ZEMTOOL, "info", files[rows]])
            results[rows]["read"].append(read)
            if fits(rows, "import", results):
                imported = timed([ZEMTOOL, "import", files[rows][:-4] + ".csv", out_file, "--force"])
                results[rows]["import"].append(imported)
            convert = timed([ZEMTOOL, "convert", files[rows], out_file])
            results[rows]["save"].append((max(convert[0] - read[0], 0.0), convert[1]))
            if fits(rows, "open", results):
                for step, figure in editor_figures(files[rows]).items():
                    results[rows][step].append(figure)
            results[rows]["dd"].append(timed(["dd", f"if={files[rows]}", f"of={out_file}", "bs=1M", "conv=fdatasync"]))
    if os.path.exists(out_file):
        os.remove(out_file)
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    print(f"load average {' '.join(load)}; medians of {a.runs} runs")
    header = f"{'step':<12}" + "".join(f"{f'{r:,} s':>13}{'MB/s':>7}{'peak MB':>9}" for r in sizes)
    ratios = [(big, small, label) for big, small, label in
              ((10000000, 1000000, "10M/1M"), (100000000, 10000000, "100M/10M")) if big in sizes and small in sizes]
    header += "".join(f"{label:>9}" for _, _, label in ratios)
    print(header)
    median_of = {}
    for step in steps:
        line = f"{step:<12}"
        medians = {}
        for rows in sizes:
            runs = results[rows][step]
            if not runs:
                medians[rows] = None
                line += f"{'-':>13}{'':>7}{'':>9}"
                continue
            wall = statistics.median(w for w, _ in runs)
            peaks = [m for _, m in runs if m is not None]
            medians[rows] = wall
            written = files[rows][:-4] + ".csv" if step.startswith("export") or step == "import" else files[rows]
            mb = os.path.getsize(written) / 1e6
            rated = ("read", "import", "save", "open", "export own", "export Name", "save own", "save Name", "dd")
            rate = f"{mb / wall:>7.0f}" if wall > 0 and step in rated else f"{'':>7}"
            peak = f"{statistics.median(peaks):>9.0f}" if peaks else f"{'':>9}"
            line += f"{wall:>13.3f}{rate}{peak}"
        for big, small, _ in ratios:
            ok = medians.get(big) and medians.get(small)
            line += f"{medians[big] / medians[small]:>9.1f}" if ok else f"{'-':>9}"
        print(line)
        for rows in sizes:
            median_of[rows, step] = medians[rows]
    for rows in sizes:
        if None in (median_of[rows, "export Name"], median_of[rows, "export own"], median_of[rows, "save own"]):
            continue
        export = median_of[rows, "export Name"] / median_of[rows, "export own"]
        save = median_of[rows, "save Name"] / median_of[rows, "save own"]
        disk = median_of[rows, "save own"] / median_of[rows, "dd"]
        print(f"{rows:,} records: sorted / own order: export {export:.2f}, save {save:.2f}; save own order / dd {disk:.2f}")
    for rows in sizes:
        zem_mb = os.path.getsize(files[rows]) / 1e6
        csv_mb = os.path.getsize(files[rows][:-4] + ".csv") / 1e6
        shares = []
        for step, mb in (("read", zem_mb), ("import", csv_mb), ("open", zem_mb)):
            peaks = [m for _, m in results[rows][step] if m is not None]
            if peaks:
                shares.append(f"{step} {statistics.median(peaks) / mb:.2f}x")
        print(f"file {rows:,} records: {zem_mb:.0f} MB, CSV {csv_mb:.0f} MB; peak / file: {', '.join(shares)}")


if __name__ == "__main__":
    main()

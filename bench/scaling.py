#!/usr/bin/env python3
"""How the steps scale from 100k to 1M to 10M records: time, MB/s and peak memory per step,
and the ratio 10M / 1M, measured in one run with the sizes alternating.

  bench/scaling.py [--runs N] [--sizes 100000,1000000,10000000] [--data DIR]

Makes the generated tables it lacks (../shared/bench/gen_table.py, or $GEN_TABLE) under
DIR (default bench/data/) as gen_N.zem; the 10M one takes a few minutes to generate and
is about 1 GB. Steps:
  read      zemtool info FILE.zem, the whole process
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
holding the table (before any sort). Medians of N runs (default 3).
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


def editor_figures(path):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([GUI_BENCH, path, "--pages", "2"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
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
    ap.add_argument("--sizes", default="100000,1000000,10000000")
    ap.add_argument("--data", default=os.path.join(TOP, "bench", "data"))
    a = ap.parse_args()
    if not (os.path.exists(ZEMTOOL) and os.path.exists(GUI_BENCH)):
        subprocess.run(["make", "-C", TOP, "build"], check=True)
    data = a.data
    os.makedirs(data, exist_ok=True)
    out_file = os.path.join(tempfile.gettempdir(), "zem-scaling-out.zem")
    sizes = [int(s) for s in a.sizes.split(",")]
    files = {}
    for rows in sizes:
        prefix = os.path.join(data, f"gen_{rows}")
        if not os.path.exists(prefix + ".zem"):
            print(f"generating {rows} records ...", flush=True)
            subprocess.run([sys.executable, GEN, "--rows", str(rows), "--out", prefix], check=True)
        files[rows] = prefix + ".zem"
    steps = ["read", "save", "open", "sort text", "sort number", "post",
             "export own", "export Name", "save own", "save Name", "dd"]
    results = {rows: {step: [] for step in steps} for rows in sizes}
    for run in range(a.runs):
        for rows in sizes:  # alternating, so a busy moment hits every size alike
            read = timed([ZEMTOOL, "info", files[rows]])
            convert = timed([ZEMTOOL, "convert", files[rows], out_file])
            results[rows]["read"].append(read)
            results[rows]["save"].append((max(convert[0] - read[0], 0.0), convert[1]))
            for step, figure in editor_figures(files[rows]).items():
                results[rows][step].append(figure)
            results[rows]["dd"].append(timed(["dd", f"if={files[rows]}", f"of={out_file}", "bs=1M", "conv=fdatasync"]))
    if os.path.exists(out_file):
        os.remove(out_file)
    with open("/proc/loadavg") as f:
        load = f.read().split()[:3]
    print(f"load average {' '.join(load)}; medians of {a.runs} runs")
    header = f"{'step':<12}" + "".join(f"{f'{r:,} s':>13}{'MB/s':>7}{'peak MB':>9}" for r in sizes)
    if 1000000 in sizes and 10000000 in sizes:
        header += f"{'10M/1M':>8}"
    print(header)
    median_of = {}
    for step in steps:
        line = f"{step:<12}"
        medians = {}
        for rows in sizes:
            runs = results[rows][step]
            wall = statistics.median(w for w, _ in runs)
            peaks = [m for _, m in runs if m is not None]
            medians[rows] = wall
            written = files[rows][:-4] + ".csv" if step.startswith("export") else files[rows]
            mb = os.path.getsize(written) / 1e6
            rated = ("read", "save", "open", "export own", "export Name", "save own", "save Name", "dd")
            rate = f"{mb / wall:>7.0f}" if wall > 0 and step in rated else f"{'':>7}"
            peak = f"{statistics.median(peaks):>9.0f}" if peaks else f"{'':>9}"
            line += f"{wall:>13.3f}{rate}{peak}"
        if 1000000 in medians and 10000000 in medians and medians[1000000] > 0:
            line += f"{medians[10000000] / medians[1000000]:>8.1f}"
        print(line)
        for rows in sizes:
            median_of[rows, step] = medians[rows]
    for rows in sizes:
        export = median_of[rows, "export Name"] / median_of[rows, "export own"]
        save = median_of[rows, "save Name"] / median_of[rows, "save own"]
        disk = median_of[rows, "save own"] / median_of[rows, "dd"]
        print(f"{rows:,} records: sorted / own order: export {export:.2f}, save {save:.2f}; save own order / dd {disk:.2f}")
    for rows in sizes:
        print(f"file {rows:,} records: {os.path.getsize(files[rows]) / 1e6:.0f} MB")


if __name__ == "__main__":
    main()

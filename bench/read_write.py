#!/usr/bin/env python3
"""Read and read-write speed of the table core, beside node's JSON.parse on the same data.

  bench/read_write.py [--runs N] [--sizes 100000,1000000]

Makes the generated tables (../shared/bench/gen_table.py, or $GEN_TABLE) under
bench/data/, then times, as whole processes in alternating runs:
  node   node reading the .json array with JSON.parse (the peer)
  info   zemtool info FILE.zem            (read)
  convert zemtool convert FILE.zem OUT    (read and write)
  export  zemtool export FILE.zem OUT.csv (read and write CSV)
Each run goes through /usr/bin/time -v; the table shows the median wall time, MB/s of
the .zem file, the median peak memory, and the ratio to node's median.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from benchrun import GEN, TOP, ZEMTOOL, timed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--sizes", default="100000,1000000")
    a = ap.parse_args()
    if not os.path.exists(ZEMTOOL):
        subprocess.run(["make", "-C", TOP, "build"], check=True)
    data = os.path.join(TOP, "bench", "data")
    os.makedirs(data, exist_ok=True)
    out_file = os.path.join(tempfile.gettempdir(), "zem-bench-out.zem")
    out_csv = os.path.join(tempfile.gettempdir(), "zem-bench-out.csv")
    if not shutil.which("node"):
        print("node not found: the peer run is skipped (scripts/install-deps.sh --bench installs it)")
    print(f"{'rows':>8} {'job':>8} {'wall s':>8} {'MB/s':>8} {'peak MB':>8} {'x node':>7}")
    for rows in (int(s) for s in a.sizes.split(",")):
        prefix = os.path.join(data, f"gen_{rows}")
        if not os.path.exists(prefix + ".zem"):
            subprocess.run([sys.executable, GEN, "--rows", str(rows), "--out", prefix], check=True)
        size_mb = os.path.getsize(prefix + ".zem") / 1e6
        jobs = {
            "info": [ZEMTOOL, "info", prefix + ".zem"],
            "convert": [ZEMTOOL, "convert", prefix + ".zem", out_file],
            "export": [ZEMTOOL, "export", prefix + ".zem", out_csv],
        }
        if shutil.which("node"):
            jobs = {"node": ["node", os.path.join(TOP, "bench", "json_parse.js"), prefix + ".json"], **jobs}
        results = {name: [] for name in jobs}
        for name, cmd in jobs.items():  # warm-up
            timed(cmd)
        for _ in range(a.runs):
            for name, cmd in jobs.items():
                results[name].append(timed(cmd))
        node = statistics.median(w for w, _ in results["node"]) if "node" in results else None
        for name, runs in results.items():
            wall = statistics.median(w for w, _ in runs)
            peak = statistics.median(m for _, m in runs)
            ratio = f"{wall / node:>7.2f}" if node else f"{'-':>7}"
            print(f"{rows:>8} {name:>8} {wall:>8.3f} {size_mb / wall:>8.1f} {peak:>8.0f} {ratio}")
    for path in (out_file, out_csv):
        if os.path.exists(path):
            os.remove(path)


if __name__ == "__main__":
    main()

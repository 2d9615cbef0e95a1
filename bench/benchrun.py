"""What the bench scripts share: the project's paths and timing a whole process."""
import os
import re
import subprocess

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ZEMTOOL = os.path.join(TOP, "build", "release", "tools", "zemtool")
GEN = os.environ.get("GEN_TABLE", os.path.join(TOP, "..", "shared", "bench", "gen_table.py"))


def timed(cmd):
    """Wall seconds and peak resident megabytes (10^6 bytes, as the files' sizes) of a command,
    through /usr/bin/time -v."""
    out = subprocess.run(["/usr/bin/time", "-v"] + cmd, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True).stderr
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", out)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out).group(1))
    return seconds, rss * 1024 / 1e6

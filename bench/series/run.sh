#!/usr/bin/env bash
# lupora-render applying 20 callouts to a series of 16 photos of 24 megapixels with every core,
# against a single save of one of them: the time per photo of the series next to the single
# save's time shared among the cores, and the series' peak memory next to two photo frames per
# job. The photo and its pairs are bench/cli's.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages time
bin="${LUPORA_BENCH_BIN:?}"
render="$(cd "$bin/.." && pwd)/lupora-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/cli_bench" "$work"
python3 - "$render" "$work" "${SERIES_BENCH_ROUNDS:-3}" <<'PY'
import os, re, shutil, statistics, subprocess, sys, time

render, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
photo = os.path.join(work, "P.jpg")
pairs = []
for line in open(os.path.join(work, "pairs.txt")):
    pairs += ["--pair", line.strip()]
photos = []
for i in range(16):
    photos.append(os.path.join(work, f"photo{i:02d}.jpg"))
    shutil.copyfile(photo, photos[-1])
cores = len(os.sched_getaffinity(0))
single = [render, "--photo", photos[0], *pairs, "--pen", "3", "--save", os.path.join(work, "single.jpg")]
series = [render, *pairs, "--pen", "3", "--quiet", "--out-dir", os.path.join(work, "out"), *photos]

cpu = {}

def run(argv):
    """Wall time in s; the processor time of the run (user and system) is noted in `cpu`."""
    before = os.times()
    t0 = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - t0
    after = os.times()
    cpu.setdefault(argv is series, []).append(
        after.children_user - before.children_user + after.children_system - before.children_system)
    return wall

run(single)  # warms the caches
singles, serieses = [], []
for r in range(rounds):
    singles.append(run(single))
    serieses.append(run(series))
    singles.append(run(single))
one = statistics.median(singles)
per_photo = statistics.median(serieses) / len(photos)
ratio = per_photo / (one / cores)
report = subprocess.run(["/usr/bin/time", "-v", *series], check=True, stdout=subprocess.DEVNULL,
                        stderr=subprocess.PIPE, text=True).stderr
peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)[1]) * 1024 / 1e6
jobs = min(cores, len(photos))
frame = 6000 * 4000 * 4 / 1e6
print(f"  16 photos 6000 x 4000, 20 pairs, pen 3, JPEG 90; {cores} cores, {jobs} jobs; medians of"
      f" {rounds} rounds")
print(f"  single save {one * 1000:7.0f} ms; series {statistics.median(serieses) * 1000:7.0f} ms,"
      f" {per_photo * 1000:6.0f} ms a photo")
print(f"  time a photo / (single save / cores) {ratio:4.2f}x  (target <= 1.3x)  "
      f"{'ok' if ratio <= 1.3 else 'OVER TARGET'}")
used = statistics.median(cpu[True]) / statistics.median(serieses)
print(f"  processor time a photo: single save {statistics.median(cpu[False]) * 1000:5.0f} ms, series"
      f" {statistics.median(cpu[True]) / len(photos) * 1000:5.0f} ms; the series had {used:4.1f} of"
      f" {cores} cores (a busy machine gives it fewer)")
limit = 2 * frame * jobs
print(f"  peak memory (/usr/bin/time -v) {peak:6.0f} MB, {peak / jobs:5.0f} MB a job  (target below "
      f"2 x {frame:.0f} MB a job = {limit:.0f} MB)  {'ok' if peak < limit else 'OVER TARGET'}")
PY

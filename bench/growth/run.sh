#!/usr/bin/env bash
# How the time grows with the work: with the number of callouts (10, 100, 1,000 and 10,000 on a
# 6000 x 4000 photo) and with the picture's size (6, 24, 96 and 480 megapixels, 3:2, with 20
# callouts whose radii grow with the picture's width), for the final picture, the export and
# the import of the editable archive, and the view's paint at a fixed window size. Each row
# gives the median time at each point and the exponent k of time ~ n^k fitted by least squares
# of log time against log n over the points; the target is linear growth, k <= 1.1. A fixed
# cost (the process's start, the photo's decoding when the callouts grow) makes k smaller than
# 1, which the target allows: it catches a cost that grows faster than the work.
#
# The photos are made as bench/panorama makes its own (panorama_bench make-photo, cjpeg at
# quality 90, 4:2:0) and the callouts spread as bench/support/Scene.h spreads them, centres all
# over the photo. What each time holds:
#   final picture  the whole `lupora-render --photo P.jpg --pair ... --pen 3 --save out.jpg`
#                  process: its start, the photo's decoding, the composition, the JPEG's coding
#                  and writing
#   export         "Exporter un fichier modifiable" from the work in memory to the archive
#                  copied to its place (growth_bench, timed inside its process)
#   import         "Importer un fichier modifiable" of that archive into a fresh document, until
#                  the work is adopted
#   paint          one paint of the view, offscreen, at the largest ratio that shows the whole
#                  picture in 1600 x 1000 device pixels (1500 x 1000 for 3:2), composed in bands
#                  on every core as the window does; the median of 9 paints of one process
# Rounds are interleaved over the points: GROWTH_BENCH_ROUNDS (default 5) at 6 and 24 MP and up
# to 1,000 callouts, 3 at 96 MP and at 10,000 callouts, GROWTH_BENCH_LARGE_ROUNDS (default 2) at
# 480 MP, where a round takes about half a minute on 2 cores and moves about 5 GB through the
# disk. The whole part takes about 1.5 minutes on 15 cores, 2.5 on 2.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages libjpeg-turbo-progs
bin="${LUPORA_BENCH_BIN:?}"
render="$(cd "$bin/.." && pwd)/lupora-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$bin" "$render" "$work" "${GROWTH_BENCH_ROUNDS:-5}" "${GROWTH_BENCH_LARGE_ROUNDS:-2}" <<'PY'
import math, os, shutil, statistics, subprocess, sys, time

bin, render, work, rounds, large_rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
growth = os.path.join(bin, "growth_bench")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")

sizes = [(3000, 2000), (6000, 4000), (12000, 8000), (26833, 17889)]
counts = [10, 100, 1000, 10000]

def photo(width, height):
    path = os.path.join(work, f"photo-{width}x{height}.jpg")
    if not os.path.exists(path):
        made = subprocess.Popen([os.path.join(bin, "panorama_bench"), "make-photo", "/dev/stdout",
                                 str(width), str(height)], stdout=subprocess.PIPE)
        subprocess.run(["cjpeg", "-quality", "90", "-outfile", path], stdin=made.stdout, check=True)
        made.stdout.close()
        if made.wait() != 0:
            sys.exit("panorama_bench make-photo failed")
    return path

class Point:
    def __init__(self, width, height, count, rounds):
        self.width, self.height, self.count, self.rounds = width, height, count, rounds
        self.photo = photo(width, height)
        self.pairs = os.path.join(work, f"pairs-{width}x{height}-{count}.txt")
        with open(self.pairs, "w") as out:
            subprocess.run([growth, "pairs", str(width), str(height), str(count)], stdout=out,
                           check=True)
        self.arguments = []
        for line in open(self.pairs):
            self.arguments += ["--pair", line.strip()]
        self.times = {"final": [], "export": [], "import": [], "paint": []}

    def run(self):
        saved = os.path.join(work, "saved.jpg")
        t0 = time.perf_counter()
        subprocess.run([render, "--photo", self.photo, *self.arguments, "--pen", "3", "--save", saved],
                       check=True, stdout=subprocess.DEVNULL)
        self.times["final"].append((time.perf_counter() - t0) * 1000)
        os.remove(saved)
        folder = os.path.join(work, "work")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        res = subprocess.run([growth, "work", self.photo, self.pairs, folder, "9"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if res.returncode != 0:
            sys.exit("growth_bench work failed: " + "".join(res.stderr.strip().splitlines()[-1:]))
        figures = {k: float(v) for k, v in (line.split() for line in res.stdout.splitlines())}
        for key in ("export", "import", "paint"):
            self.times[key].append(figures[key + "_ms"])
        shutil.rmtree(folder)

    def median(self, key):
        return statistics.median(self.times[key])

started = time.perf_counter()
by_count = [Point(6000, 4000, n, 3 if n >= 10000 else rounds) for n in counts]
by_size = [Point(w, h, 20, large_rounds if w * h > 200e6 else 3 if w * h > 50e6 else rounds)
           for w, h in sizes]
made = time.perf_counter() - started
for r in range(max(p.rounds for p in by_count + by_size)):
    for p in by_count + by_size:
        if r < p.rounds:
            p.run()

def exponent(ns, ts):
    xs, ys = [math.log(n) for n in ns], [math.log(t) for t in ts]
    mx, my = statistics.mean(xs), statistics.mean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)

def cell(ms):
    return f"{ms:8.0f} ms" if ms >= 10 else f"{ms:8.2f} ms"

def rows(points, ns, what):
    for key, label in (("final", "final picture"), ("export", "export"), ("import", "import"),
                       ("paint", "paint of the view")):
        ts = [p.median(key) for p in points]
        k = exponent(ns, ts)
        name = f"{label} by {what}"
        print(f"  {name:<30}" + "".join(f"{cell(t):>12}" for t in ts) +
              f"   exponent {k:4.2f} (target <= 1.1)  {'ok' if k <= 1.1 else 'OVER TARGET'}")

print(f"  medians of {rounds} interleaved rounds (3 at 96 MP and at 10,000 callouts, {large_rounds}"
      f" at 480 MP), milliseconds; photos made in {made:.0f} s")
print(f"  {'callouts on 6000 x 4000':<30}" + "".join(f"{n:>12,}" for n in counts))
rows(by_count, counts, "callouts")
megapixels = [p.width * p.height / 1e6 for p in by_size]
print(f"  {'megapixels, 20 callouts':<30}" + "".join(f"{m:>12.0f}" for m in megapixels))
rows(by_size, megapixels, "size")
print(f"  whole part {time.perf_counter() - started:.0f} s")
PY

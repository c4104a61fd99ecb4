#!/usr/bin/env bash
# The work inside the PNG (--embed-work) on a 24-megapixel photo with 20 callouts, as whole
# lupora-render processes: the PNG that carries the work against its yardstick, one run that saves
# the plain PNG and exports the archive beside it (the same two pieces of work); reading the
# work back from the PNG against importing the archive itself; and the sizes. Runs interleaved,
# ratios taken within each round.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
bin="${LUPORA_BENCH_BIN:?}"
render="$(cd "$bin/.." && pwd)/lupora-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/cli_bench" "$work"
python3 - "$render" "$work" "${EMBED_BENCH_ROUNDS:-7}" <<'PY'
import os, statistics, subprocess, sys, time

render, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
photo = os.path.join(work, "P.jpg")
pairs = []
for line in open(os.path.join(work, "pairs.txt")):
    pairs += ["--pair", line.strip()]
at = lambda name: os.path.join(work, name)
subprocess.run([render, "--photo", photo, *pairs, "--pen", "3", "--export", at("work.lup")],
               check=True)
commands = {
    "carrier": [render, "--archive", at("work.lup"), "--save", at("carrier.png"), "--embed-work"],
    "both": [render, "--archive", at("work.lup"), "--save", at("plain.png"), "--export",
             at("again.lup")],
    "from_png": [render, "--archive", at("carrier.png"), "--save", at("back.png")],
    "from_lup": [render, "--archive", at("work.lup"), "--save", at("direct.png")],
}

def run(argv):
    t0 = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - t0) * 1000

wall = {k: [] for k in commands}
order = list(commands)
for r in range(rounds + 1):
    # The first round only warms the caches and makes carrier.png for the reads.
    for name in (order if r % 2 == 0 else order[::-1]):
        ms = run(commands[name])
        if r > 0:
            wall[name].append(ms)
med = {k: statistics.median(v) for k, v in wall.items()}
ratio = lambda a, b: statistics.median(x / y for x, y in zip(wall[a], wall[b]))

print(f"  photo 6000 x 4000, 20 pairs; wall time in ms, medians of {rounds} interleaved rounds:")
print(f"  save PNG with the work inside {med['carrier']:7.1f}   save PNG + export in one run "
      f"{med['both']:7.1f}")
write = ratio("carrier", "both")
print(f"  with the work inside / save + export, per round {write:4.2f}x  (target <= 1.10x)  "
      f"{'ok' if write <= 1.10 else 'OVER TARGET'}")
print(f"  --archive of the PNG {med['from_png']:7.1f}   --archive of the .lup {med['from_lup']:7.1f}")
read = ratio("from_png", "from_lup")
print(f"  the PNG's work / the archive itself, per round {read:4.2f}x  (target <= 1.15x)  "
      f"{'ok' if read <= 1.15 else 'OVER TARGET'}")
size = lambda name: os.path.getsize(at(name)) / 1e6
extra = size("carrier.png") - size("plain.png")
print(f"  sizes in MB: plain PNG {size('plain.png'):.1f}, archive {size('work.lup'):.1f}, PNG with "
      f"the work {size('carrier.png'):.1f} (the archive's bytes plus "
      f"{(extra - size('work.lup')) * 1e6:.0f} bytes of chunk headers)")
same = open(at("back.png"), "rb").read() == open(at("direct.png"), "rb").read()
print(f"  the PNG's work renders byte for byte as the archive: {'yes' if same else 'NO'}")
PY

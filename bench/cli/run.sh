#!/usr/bin/env bash
# lupora-render putting 20 callouts on a 24-megapixel photo, as whole processes, next to
# ImageMagick making the same callouts and to djpeg + cjpeg doing the bare coding work; runs
# interleaved, ratios taken within each round. Then peak memory.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages imagemagick libjpeg-turbo-progs time
bin="${LUPORA_BENCH_BIN:?}"
render="$(cd "$bin/.." && pwd)/lupora-render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin/cli_bench" "$work"
python3 - "$render" "$work" "${CLI_BENCH_ROUNDS:-11}" "${CLI_BENCH_MAGICK_ROUNDS:-3}" <<'PY'
import math, os, re, statistics, subprocess, sys, time

render, work, rounds, magick_rounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
photo = os.path.join(work, "P.jpg")
pairs = []
for line in open(os.path.join(work, "pairs.txt")):
    small, big = line.strip().split("|")
    pairs.append(tuple(int(v) for v in small.split("/")) + tuple(int(v) for v in big.split("/")))

ours = [render, "--photo", photo]
for r, x, y, R, X, Y in pairs:
    ours += ["--pair", f"{r}/{x}/{y}|{R}/{X}/{Y}"]
ours += ["--pen", "3", "--save", os.path.join(work, "ours.jpg")]

# The same callouts in ImageMagick: per pair, the small outline and the joining line, the source
# square cut out, scaled with the point filter, masked to a circle and laid on, then the big
# outline; quality 90 with 4:2:0 sampling.
magick = ["/usr/bin/convert", photo, "-write", "mpr:src", "-fill", "none", "-stroke", "red",
          "-strokewidth", "3"]
for r, x, y, R, X, Y in pairs:
    d = math.hypot(X - x, Y - y) or 1
    ux, uy = (X - x) / d, (Y - y) / d
    side, big = 2 * r + 1, 2 * R + 1
    magick += ["-draw", f"circle {x},{y} {x + r},{y}",
               "-draw", f"line {x + ux * r:.0f},{y + uy * r:.0f} {X - ux * R:.0f},{Y - uy * R:.0f}",
               "(", "mpr:src", "-crop", f"{side}x{side}{x - r:+d}{y - r:+d}", "+repage",
               "-filter", "point", "-resize", f"{big}x{big}!",
               "(", "-size", f"{big}x{big}", "xc:black", "-fill", "white", "-stroke", "none",
               "-draw", f"circle {R},{R} {R},0", ")",
               "-alpha", "off", "-compose", "CopyOpacity", "-composite", ")",
               "-geometry", f"{X - R:+d}{Y - R:+d}", "-compose", "Over", "-composite",
               "-fill", "none", "-stroke", "red", "-draw", f"circle {X},{Y} {X + R},{Y}"]
magick += ["-quality", "90", "-sampling-factor", "4:2:0", os.path.join(work, "magick.jpg")]

# The bare coding work: djpeg decodes into nothing, cjpeg encodes a PPM made beforehand.
ppm = os.path.join(work, "P.ppm")
subprocess.run(["djpeg", "-ppm", "-outfile", ppm, photo], check=True)
commands = {
    "ours": ours,
    "djpeg": ["djpeg", "-ppm", "-outfile", "/dev/null", photo],
    "cjpeg": ["cjpeg", "-quality", "90", "-outfile", os.path.join(work, "cjpeg.jpg"), ppm],
    "magick": magick,
}

def run(argv):
    t0 = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - t0) * 1000

wall = {k: [] for k in commands}
for r in range(rounds + 1):
    # The first round only warms the caches; ImageMagick, slow, runs in the last rounds only.
    for name in (["ours", "djpeg", "cjpeg"] if r % 2 else ["djpeg", "cjpeg", "ours"]):
        ms = run(commands[name])
        if r > 0:
            wall[name].append(ms)
    if r > rounds - magick_rounds:
        wall["magick"].append(run(commands["magick"]))
med = {k: statistics.median(v) for k, v in wall.items()}

def peak(argv):
    """Peak resident memory of one run in MB, as /usr/bin/time -v reports it."""
    report = subprocess.run(["/usr/bin/time", "-v", *argv], check=True, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True).stderr
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)[1]) * 1024 / 1e6

size_mb = os.path.getsize(photo) / 1e6
print(f"  photo 6000 x 4000, quality 90, 4:2:0, {size_mb:.1f} MB, 20 pairs, pen 3; wall time in ms,")
print(f"  medians of {rounds} interleaved rounds ({magick_rounds} for ImageMagick):")
print(f"  lupora-render {med['ours']:7.1f}   djpeg {med['djpeg']:6.1f} + cjpeg {med['cjpeg']:6.1f}"
      f" = {med['djpeg'] + med['cjpeg']:6.1f}   ImageMagick {med['magick']:8.1f}")
speedup = med["magick"] / med["ours"]
print(f"  ImageMagick / lupora-render {speedup:5.1f}x  (target >= 15x)  "
      f"{'ok' if speedup >= 15 else 'UNDER TARGET'}")
tools = statistics.median(o / (d + c) for o, d, c in zip(wall["ours"], wall["djpeg"], wall["cjpeg"]))
print(f"  lupora-render / (djpeg + cjpeg), per round {tools:4.2f}x  (target <= 0.9x)  "
      f"{'ok' if tools <= 0.9 else 'OVER TARGET'}")

limit = 2 * 6000 * 4000 * 4 / 1e6
mine = peak(ours)
print(f"  peak memory (/usr/bin/time -v): lupora-render {mine:5.0f} MB  (target below 2 x 96 MB = "
      f"{limit:.0f} MB)  {'ok' if mine < limit else 'OVER TARGET'};")
print(f"  for comparison djpeg {peak(commands['djpeg']):5.0f} MB, cjpeg {peak(commands['cjpeg']):5.0f} MB,"
      f" ImageMagick {peak(magick):5.0f} MB")
PY

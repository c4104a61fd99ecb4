#!/usr/bin/env bash
# A 30000 x 16000 photo (quality 90, 4:2:0) end to end through the main window, offscreen, in
# one process per round: open, the view at zoom 15 and 100, 20 pairs, save as JPEG, export,
# import. Each command is timed inside that process, next to the tools doing the same coding or
# archive work as whole processes in the same round: djpeg, cjpeg of a PPM of the picture,
# `zip -r -q` of the scratch folder the export wrote, `unzip -q -o` of the archive. Then the
# peak memory of the whole run, and the repaint of a 1920 x 1080 view at zoom 15 next to a plain
# nearest-neighbour scaling of its region on one core.
#   PANORAMA_BENCH_ROUNDS (default 1) rounds; each takes about 3.5 minutes on 2 cores and moves
#   about 10 GB through the disk.
#   PANORAMA_WIDTH, PANORAMA_HEIGHT (default 30000 x 16000) for a smaller trial or a profile.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages libjpeg-turbo-progs zip unzip
bin="${LUPORA_BENCH_BIN:?}/panorama_bench"
rounds="${PANORAMA_BENCH_ROUNDS:-1}"
width="${PANORAMA_WIDTH:-30000}"
height="${PANORAMA_HEIGHT:-16000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The photo, and the PPM of the picture it decodes to: what the window holds once it is open.
start=$(date +%s%N)
"$bin" make-photo "$work/made.ppm" "$width" "$height"
cjpeg -quality 90 -outfile "$work/photo.jpg" "$work/made.ppm"
rm -f "$work/made.ppm"
djpeg -ppm -outfile "$work/photo.ppm" "$work/photo.jpg"
echo "  photo made in $(( ($(date +%s%N) - start) / 1000000000 )) s"

python3 - "$bin" "$work" "$rounds" <<'PY'
import os, shutil, statistics, subprocess, sys, time

bin, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
photo, ppm = os.path.join(work, "photo.jpg"), os.path.join(work, "photo.ppm")
exported, unzipped = os.path.join(work, "exported"), os.path.join(work, "unzipped")
archive, zipped = os.path.join(work, "ours.lup"), os.path.join(work, "zip.zip")
repaints = 15

def timed(argv, cwd=None, stdout=subprocess.DEVNULL):
    t0 = time.perf_counter()
    res = subprocess.run(argv, check=True, cwd=cwd, stdout=stdout, text=True)
    return (time.perf_counter() - t0) * 1000, res.stdout

def window():
    shutil.rmtree(exported, ignore_errors=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    t0 = time.perf_counter()
    # Qt's notes on the offscreen platform are left out; a failure's own text is shown.
    res = subprocess.run([bin, "window", photo, work, str(repaints)], env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("the window's run failed: " + "".join(res.stderr.strip().splitlines()[-1:]))
    figures = {k: float(v) for k, v in (line.split() for line in res.stdout.splitlines())}
    figures["process_ms"] = (time.perf_counter() - t0) * 1000
    return figures

def tool(name):
    if name == "djpeg":
        return timed(["djpeg", "-ppm", "-outfile", "/dev/null", photo])[0]
    if name == "cjpeg":
        return timed(["cjpeg", "-quality", "90", "-outfile", os.path.join(work, "cjpeg.jpg"), ppm])[0]
    if name == "zip":
        if os.path.exists(zipped):
            os.remove(zipped)
        return timed(["zip", "-r", "-q", zipped, "."], cwd=exported)[0]
    shutil.rmtree(unzipped, ignore_errors=True)
    return timed(["unzip", "-q", "-o", archive, "-d", unzipped])[0]

ours, tools = [], {k: [] for k in ("djpeg", "cjpeg", "zip", "unzip")}
for r in range(rounds):
    # The tools that need the window's files come after it; djpeg and cjpeg change sides.
    first, last = ("djpeg", "cjpeg") if r % 2 == 0 else ("cjpeg", "djpeg")
    tools[first].append(tool(first))
    ours.append(window())
    for name in ("zip", last, "unzip"):
        tools[name].append(tool(name))
    print(f"  round {r + 1}: whole window process {ours[-1]['process_ms'] / 1000:.0f} s", flush=True)

def med(key):
    return statistics.median(f[key] for f in ours)
def ratio(key, name):
    # Within each round, between runs close in time, then their median.
    return statistics.median(f[key] / t for f, t in zip(ours, tools[name]))
def verdict(ok):
    return "ok" if ok else "OVER TARGET"

w, h = int(ours[0]["width"]), int(ours[0]["height"])
mib = 1024 * 1024
print(f"  photo {w} x {h}, quality 90, 4:2:0, {os.path.getsize(photo) / 1e6:.0f} MB;"
      f" {'medians of ' if rounds > 1 else ''}{rounds} round{'s' if rounds > 1 else ''}, milliseconds;"
      " ours timed inside the window's")
print("  process (from the click to the command's end), the tools as whole processes:")
for label, key, name, limit in (("open", "open_ms", "djpeg", 1.2), ("save", "save_ms", "cjpeg", 1.3),
                                ("export", "export_ms", "zip", 0.75), ("import", "import_ms", "unzip", None)):
    r = ratio(key, name)
    tool_ms = statistics.median(tools[name])
    target = f"(target <= {limit}x)  {verdict(r <= limit)}" if limit else "(no target)"
    print(f"  {label:<7} ours {med(key):8.0f}   {name:<5} {tool_ms:8.0f}   {r:5.2f}x  {target}")
    user, system = med(key.replace("_ms", "_user_ms")), med(key.replace("_ms", "_system_ms"))
    print(f"          processor time of ours, every thread: user {user:6.0f}, system {system:6.0f}")
print("  (system time is mostly the kernel clearing fresh memory at its first write)")
print(f"  archive {ours[-1]['archive_bytes'] / 1e6:.0f} MB, zip {os.path.getsize(zipped) / 1e6:.0f} MB;"
      f" saved JPEG {ours[-1]['saved_bytes'] / 1e6:.0f} MB")
print(f"  also timed: view at zoom 15 {med('zoom15_ms'):.0f} ms, at zoom 100 {med('zoom100_ms'):.0f} ms,"
      f" 20 pairs (80 presses) {med('pairs_ms'):.0f} ms; whole window process"
      f" {med('process_ms') / 1000:.0f} s")

limit = 1.3 * w * h * 4 + 64 * mib
peak = max(f["peak"] for f in ours)
print(f"  peak memory (VmHWM) {peak / mib:6.0f} MiB   target 1.3 x {w * h * 4 / mib:.0f} MiB + 64 MiB ="
      f" {limit / mib:.0f} MiB  {verdict(peak <= limit)}")
steps = ("start", "after_open", "after_paints", "after_pairs", "after_save", "after_export", "after_import")
print("    last round, highest so far, MiB: " + ", ".join(f"{s.replace('after_', '')} {ours[-1]['peak_' + s] / mib:.0f}" for s in steps))
steps = ("open", "save", "export", "import")
print("    last round, resident after, MiB: " + ", ".join(f"{s} {ours[-1]['rss_after_' + s] / mib:.0f}" for s in steps))

repaint, loop, qt = med("repaint_ms"), med("nearest_loop_ms"), med("nearest_qt_ms")
r = statistics.median(f["repaint_ms"] / f["nearest_loop_ms"] for f in ours)
print(f"  repaint of 1920 x 1080 at zoom 15 {repaint:6.2f} ms   plain nearest scaling, one core:"
      f" loop {loop:6.2f} ms (QImage::scaled fast {qt:6.2f} ms)")
print(f"    {r:5.2f}x the loop (target <= 2x, medians of {repaints} repaints a round)  {verdict(r <= 2)}")
PY

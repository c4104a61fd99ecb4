#!/usr/bin/env bash
# Opening and saving a 24-megapixel photo, each as a whole process timed next to the libjpeg
# tools (djpeg, cjpeg) doing the same coding work, runs interleaved; then peak memory.
set -euo pipefail
bin="${LUPORA_BENCH_BIN:?}/pictures_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bin" make-photo "$work"
python3 - "$bin" "$work" "${PICTURES_BENCH_ROUNDS:-21}" <<'PY'
import os, resource, statistics, subprocess, sys, time

bin, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
photo, tagged, ppm = (os.path.join(work, n) for n in ("photo.jpg", "photo-o6.jpg", "photo.ppm"))
out = os.path.join(work, "saved.jpg")
commands = {
    "start": [bin, "start"],
    "open": [bin, "open", photo],
    "djpeg": ["djpeg", "-ppm", "-outfile", "/dev/null", photo],
    "open6": [bin, "open", tagged],
    "djpeg6": ["djpeg", "-ppm", "-outfile", "/dev/null", tagged],
    "load": [bin, "load", ppm],
    "save": [bin, "save", ppm, out],
    "save-smooth": [bin, "save-smooth", ppm, out],
    "cjpeg": ["cjpeg", "-quality", "90", "-outfile", os.path.join(work, "cjpeg.jpg"), ppm],
}

def run(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall * 1000, cpu * 1000

def interleaved(commands, rounds, warm):
    """Wall and cpu times of each command over `rounds` rounds, after `warm` more."""
    wall = {k: [] for k in commands}
    cpu = {k: [] for k in commands}
    names = list(commands)
    for r in range(rounds + warm):
        # Interleaved, in a different order each round, so that a busy moment of the machine
        # falls on every command alike; the first rounds only warm the caches.
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            w, c = run(commands[name])
            if r >= warm:
                wall[name].append(w)
                cpu[name].append(c)
    return wall, cpu

wall, cpu = interleaved(commands, rounds, 2)
med = {k: statistics.median(v) for k, v in wall.items()}
medcpu = {k: statistics.median(v) for k, v in cpu.items()}

def peak(argv):
    res = subprocess.run(["/usr/bin/time", "-v"] + argv, check=True, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    for line in res.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1]) / 1024
    raise SystemExit("no peak memory in /usr/bin/time output")

size_mb = os.path.getsize(photo) / 1e6
print(f"  photo 6000 x 4000, quality 90, 4:2:0, {size_mb:.1f} MB; medians of {rounds} interleaved rounds,")
print("  wall time in ms (cpu time in brackets). 'whole' compares whole processes; 'net' takes")
print("  off what the program does before the work measured, which the tools do not do:")
print(f"  starting and ending its process ({med['start']:.1f} ms) for the opens, and for the save also")
print(f"  reading the PPM into a document with 20 pairs ({med['load']:.1f} ms)")
def line(label, ours, before, tool, toolname, limit):
    # Ratios are taken within each round, between runs close in time, then their median.
    whole = statistics.median(o / t for o, t in zip(wall[ours], wall[tool]))
    net = statistics.median((o - b) / t for o, b, t in zip(wall[ours], wall[before], wall[tool]))
    verdict = "ok" if net <= limit else "OVER TARGET"
    print(f"  {label:<15} ours {med[ours]:6.1f} ({medcpu[ours]:6.1f})  {toolname} {med[tool]:6.1f} "
          f"({medcpu[tool]:6.1f})  whole {whole:4.2f}x  net {net:4.2f}x  "
          f"(target <= {limit}x)  {verdict}")
line("open", "open", "start", "djpeg", "djpeg", 1.15)
line("open, tag 6", "open6", "start", "djpeg6", "djpeg", 1.4)
line("save, 20 pairs", "save", "load", "cjpeg", "cjpeg", 1.2)

# The smooth rendering's save against the exact one's, in the same rounds.
whole = statistics.median(s / e for s, e in zip(wall["save-smooth"], wall["save"]))
net = statistics.median((s - l) / (e - l) for s, e, l in zip(wall["save-smooth"], wall["save"], wall["load"]))
verdict = "ok" if net <= 1.5 else "OVER TARGET"
print(f"  save, smooth    ours {med['save-smooth']:6.1f} ({medcpu['save-smooth']:6.1f})  exact {med['save']:6.1f} "
      f"({medcpu['save']:6.1f})  whole {whole:4.2f}x  net {net:4.2f}x  (target <= 1.5x)  {verdict}")

# Keeping a camera's metadata (EXIF with maker notes and thumbnail, XMP, ICC), timed inside one
# process: making the blocks, and whole saves with and without them.
res = subprocess.run([bin, "metadata", os.path.join(work, "photo-camera.jpg"), work], check=True,
                     stdout=subprocess.PIPE, text=True).stdout.split()
blocks, kept, stripped, size = float(res[1]), float(res[3]), float(res[5]), int(res[7])
cost = max(blocks, kept - stripped)
verdict = "ok" if cost < 10 else "OVER TARGET"
print(f"  metadata kept   blocks {blocks:5.2f} ms ({size} bytes); save kept {kept:6.1f}, stripped "
      f"{stripped:6.1f}, difference {kept - stripped:5.1f} ms  (target < 10 ms)  {verdict}")

# The documents of the same work against the smooth saves they draw, whole processes opening
# the photo with 20 pairs, interleaved: the SVG and the PDF carry the photo's own JPEG bytes and
# encode each lens's pixels losslessly, against the lossless PNG save (the yardstick) and, for
# scale, the JPEG save; the LaTeX snippet only opens the photo and writes text.
documents = {
    "png": [bin, "open-save-smooth", photo, os.path.join(work, "doc.png")],
    "jpeg": [bin, "open-save-smooth", photo, os.path.join(work, "doc.jpg")],
    "svg": [bin, "open-save-smooth", photo, os.path.join(work, "doc.svg")],
    "pdf": [bin, "open-save-smooth", photo, os.path.join(work, "doc.pdf")],
    "tikz": [bin, "open-snippet", photo, os.path.join(work, "doc.tex")],
}
docrounds = max(3, rounds // 3)
docwall, _ = interleaved(documents, docrounds, 1)
print(f"  documents, smooth, 20 pairs, against the smooth PNG save "
      f"({statistics.median(docwall['png']):.1f} ms; JPEG {statistics.median(docwall['jpeg']):.1f} ms), "
      f"medians of {docrounds} rounds:")
for name, limit in (("svg", 1.0), ("pdf", 1.0), ("tikz", 0.5)):
    ratio = statistics.median(d / p for d, p in zip(docwall[name], docwall["png"]))
    tojpeg = statistics.median(d / j for d, j in zip(docwall[name], docwall["jpeg"]))
    size = os.path.getsize(os.path.join(work, "doc." + ("tex" if name == "tikz" else name))) / 1e6
    verdict = "ok" if ratio <= limit else "OVER TARGET"
    print(f"    {name:<5} {statistics.median(docwall[name]):7.1f} ms  {ratio:4.2f}x  "
          f"(target <= {limit}x)  {verdict}  ({tojpeg:4.2f}x the JPEG save)  file {size:.2f} MB")

limit = 2.5 * 96
peaks = [("open", [bin, "open", photo]), ("open, tag 6", [bin, "open", tagged]),
         ("save", [bin, "save", ppm, out]), ("open then save", [bin, "open-save", photo, out]),
         ("open, save SVG", documents["svg"]), ("open, save PDF", documents["pdf"])]
print(f"  peak memory (/usr/bin/time -v), target below 2.5 x 96 MB = {limit:.0f} MB:")
for label, argv in peaks:
    mb = peak(argv)
    print(f"    {label:<15} {mb:6.1f} MB  {'ok' if mb < limit else 'OVER TARGET'}")
print(f"    (djpeg {peak(commands['djpeg']):.1f} MB, cjpeg {peak(commands['cjpeg']):.1f} MB)")
PY

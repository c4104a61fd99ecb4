#!/usr/bin/env bash
# The main window's repaint of a 1920 x 1080 view next to the composition alone of that region
# (target: at most 1.3x) and to plain single-core work on it (a copy at zoom 100, target 4x; a
# nearest scaling at zoom 35, at 400 and 1600 where each picture pixel is a square, and at the
# zoom that fits the whole photo in the view, target 1.5x), and a drag step and an undo or redo
# of each kind of step (a moved circle, a new 24-megapixel background, an import, a deletion; each with its
# repaint) next to the plain repaint (target 2x). Then, on a 24-megapixel photo, "Ouvrir une image" from the command to the
# picture painted in the view next to djpeg of the photo (target 1.3x), and the window's save
# of it with 20 pairs next to cjpeg of its PPM (target 1x), each timed inside our process
# against the tools as whole processes; and Ctrl+C of that work next to its PNG save (target
# 0.5x).
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
ensure_packages libjpeg-turbo-progs
bin="${LUPORA_BENCH_BIN:?}/app_bench"
work="$(mktemp -d)"
json="$work/bench.json"
trap 'rm -rf "$work"' EXIT
"${LUPORA_BENCH_BIN}/pictures_bench" make-photo "$work"
QT_QPA_PLATFORM=offscreen LUPORA_BENCH_PHOTO="$work/photo.jpg" "$bin" --benchmark_repetitions=15 \
    --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out="$json" \
    --benchmark_out_format=json >/dev/null 2>&1
python3 - "$json" "$work" <<'PY'
import json, os, statistics, subprocess, sys, time
runs = json.load(open(sys.argv[1]))["benchmarks"]
work = sys.argv[2]
med = {r["run_name"].replace("BM_", "").split("/")[0]: r["real_time"] for r in runs
       if r.get("aggregate_name") == "median"}
# The zoom that "Ajuster à la fenêtre" chose, which the repaint reports.
fit = next(int(r["zoom"]) for r in runs if r["run_name"] == "BM_WindowRepaintZoomFit"
           and r.get("aggregate_name") == "median")
def shown(zoom):
    return f"fit {fit}" if zoom == "Fit" else zoom
print("  medians, milliseconds (1920 x 1080 view, offscreen):")
for zoom in ("100", "35", "400", "1600", "Fit"):
    window, compose = med["WindowRepaintZoom" + zoom], med["ComposeRegionZoom" + zoom]
    ratio = window / compose
    print(f"  zoom {shown(zoom):>6}: window repaint {window:7.2f} ms, composition alone {compose:7.2f} ms,"
          f" window adds {window - compose:5.2f} ms ({ratio:4.2f}x, target 1.3x:"
          f" {'met' if ratio <= 1.3 else 'MISSED'})")
# The view as the user sees it, composed on every core, against plain single-core work on the
# same region, with the photo's 20 pairs.
for zoom, yard, name, limit in (("100", "PlainCopyZoom100", "plain copy", 4.0),
                                ("35", "PlainScaleZoom35", "plain nearest scaling", 1.5),
                                ("400", "PlainScaleZoom400", "plain nearest scaling", 1.5),
                                ("1600", "PlainScaleZoom1600", "plain nearest scaling", 1.5),
                                ("Fit", "PlainScaleZoomFit", "plain nearest scaling", 1.5)):
    ratio = med["WindowRepaintZoom" + zoom] / med[yard]
    print(f"  zoom {shown(zoom):>6}: window repaint {ratio:4.2f}x the {name} of its region on one core"
          f" ({med[yard]:5.2f} ms; target {limit}x: {'met' if ratio <= limit else 'MISSED'})")
for zoom in ("100", "35"):
    repaint = med["WindowRepaintZoom" + zoom]
    steps = [("drag step", med["DragStepZoom" + zoom])]
    # Each iteration is an undo and a redo.
    for kind, key in (("move", ""), ("open", "Open"), ("import", "Import"),
                      ("deletion", "Deletion")):
        steps.append((f"undo or redo ({kind})", med[f"UndoRedo{key}Zoom{zoom}"] / 2))
    for name, value in steps:
        ratio = value / repaint
        verdict = "met" if ratio <= 2.0 else "MISSED"
        print(f"  zoom {zoom:>3}: {name:<26} {value:7.2f} ms, {ratio:4.2f}x the repaint"
              f" (target 2x: {verdict})")

def tool(argv, rounds=15):
    times = []
    for _ in range(rounds + 1):
        t0 = time.perf_counter()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - t0) * 1000)
    return statistics.median(times[1:])

photo, ppm = os.path.join(work, "photo.jpg"), os.path.join(work, "photo.ppm")
djpeg = tool(["djpeg", "-ppm", "-outfile", "/dev/null", photo])
cjpeg = tool(["cjpeg", "-quality", "90", "-outfile", os.path.join(work, "cjpeg.jpg"), ppm])
print("  6000 x 4000 photo, quality 90 (medians; ours inside the process, the tools whole):")
for name, ours, yard, yardname, target in (("open to paint", med["OpenToPaint"], djpeg, "djpeg", 1.3),
                                           ("window save", med["WindowSave"], cjpeg, "cjpeg", 1.0)):
    ratio = ours / yard
    print(f"  {name:<13} {ours:7.1f} ms, {yardname} {yard:7.1f} ms: {ratio:4.2f}x"
          f" (target {target}x: {'met' if ratio <= target else 'MISSED'})")
# Ctrl+C composes as the save does and encodes a PNG at zlib's fastest level, kept for the
# clipboard instead of written.
copy, save_png = med["WindowCopy"], med["WindowSavePng"]
print(f"  Ctrl+C {copy:7.1f} ms, the window's PNG save of the same work {save_png:7.1f} ms:"
      f" {copy / save_png:4.2f}x (target 0.5x: {'met' if copy / save_png <= 0.5 else 'MISSED'})")
PY

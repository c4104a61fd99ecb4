#!/usr/bin/env bash
# The main window's repaint of a 1920 x 1080 view next to the composition alone of that region,
# and a drag step and an undo or redo (each with its repaint) next to the plain repaint.
set -euo pipefail
bin="${LUPORA_BENCH_BIN:?}/app_bench"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
QT_QPA_PLATFORM=offscreen "$bin" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"].replace("BM_", ""): r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
print("  medians, milliseconds (1920 x 1080 view, offscreen):")
for zoom in ("100", "35"):
    window, compose = med["WindowRepaintZoom" + zoom], med["ComposeRegionZoom" + zoom]
    print(f"  zoom {zoom:>3}: window repaint {window:7.2f} ms, composition alone {compose:7.2f} ms,"
          f" window adds {window - compose:5.2f} ms ({window / compose:4.2f}x)")
for zoom in ("100", "35"):
    repaint = med["WindowRepaintZoom" + zoom]
    drag = med["DragStepZoom" + zoom]
    # Each iteration is an undo and a redo.
    undo = med["UndoRedoZoom" + zoom] / 2
    for name, value in (("drag step", drag), ("undo or redo", undo)):
        ratio = value / repaint
        verdict = "met" if ratio <= 2.0 else "MISSED"
        print(f"  zoom {zoom:>3}: {name:<12} {value:7.2f} ms, {ratio:4.2f}x the repaint"
              f" (target 2x: {verdict})")
PY

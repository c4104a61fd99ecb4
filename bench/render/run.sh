#!/usr/bin/env bash
# Paint and composition times, medians of repeated runs in one process, against their targets.
set -euo pipefail
bin="${LUPORA_BENCH_BIN:?}/render_bench"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$bin" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"].replace("BM_", ""): r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
def line(name, value, yard, limit, what):
    ratio = value / med[yard]
    verdict = "ok" if ratio <= limit else "OVER TARGET"
    print(f"  {name:<28} {value:8.2f} ms   {ratio:5.2f}x {what:<34} (target <= {limit}x)  {verdict}")
print("  medians, milliseconds:")
for key in ("PlainCopyRegion", "PlainScaleRegion35", "PlainCopyWhole"):
    print(f"  {key:<28} {med[key]:8.2f} ms   yardstick")
line("PaintZoom100 (1920x1080)", med["PaintZoom100"], "PlainCopyRegion", 8, "the plain copy of the region")
line("PaintZoom35 (1920x1080)", med["PaintZoom35"], "PlainScaleRegion35", 1.5, "the plain nearest scaling")
line("ComposeWholeRatio1", med["ComposeWholeRatio1"], "PlainCopyWhole", 15, "a plain copy of the whole picture")
line("PaintZoom100Smooth", med["PaintZoom100Smooth"], "PaintZoom100", 3, "the exact paint at zoom 100")
line("PaintZoom35Smooth", med["PaintZoom35Smooth"], "PaintZoom35", 3, "the exact paint at zoom 35")
# The save's composition, in bands of 32 rows: what the smooth rendering adds to a save (the save
# itself is timed against the exact one by bench/pictures).
# 20 callouts on 24 MP as squares, rounded squares and rectangles against the same callouts as
# circles of the same areas, joined by their two tangents as the other shapes are by their two
# lines: the same pixels to fill and the same lines to draw. The rows after it, against circles
# of the same radii (which fill less: a square 4 / pi as much), are there to read, without target.
line("ComposeBandsShapes", med["ComposeBandsShapes"], "ComposeBandsSameAreaTangents", 1.1,
     "circles of the same areas")
line("ComposeBandsShapesSmooth", med["ComposeBandsShapesSmooth"],
     "ComposeBandsSmoothSameAreaTangents", 1.1, "circles of the same areas, smooth")
# The same save with a shadow under each of the 20 lenses and the spotlight at 50 %, against the
# plain save of the same callouts.
line("ComposeBandsStyled", med["ComposeBandsStyled"], "ComposeBands", 1.3,
     "the plain composition")
line("ComposeBandsStyledSmooth", med["ComposeBandsStyledSmooth"], "ComposeBandsSmooth", 1.3,
     "the plain composition, smooth")
# The same 20 callouts on 24 MP, each numbered at its lens and its detail, against the plain
# composition.
line("ComposeBandsLabels", med["ComposeBandsLabels"], "ComposeBands", 1.3, "the same without labels")
line("ComposeBandsLabelsSmooth", med["ComposeBandsLabelsSmooth"], "ComposeBandsSmooth", 1.3,
     "the same without labels, smooth")
# Shadows, the spotlight and the labels together, against the plain composition.
line("ComposeBandsExplained", med["ComposeBandsExplained"], "ComposeBands", 1.3,
     "the plain composition")
line("ComposeBandsExplainedSmooth", med["ComposeBandsExplainedSmooth"], "ComposeBandsSmooth", 1.3,
     "the plain composition, smooth")
def plain(name, value, yard, what):
    print(f"  {name:<28} {value:8.2f} ms   {value / med[yard]:5.2f}x {what}")
plain("ComposeBandsShapes", med["ComposeBandsShapes"], "ComposeBands", "circles of the same radii")
plain("ComposeBandsShapesSmooth", med["ComposeBandsShapesSmooth"], "ComposeBandsSmooth",
      "circles of the same radii, smooth")
plain("ComposeBandsShapes", med["ComposeBandsShapes"], "ComposeBandsTangents",
      "the same with their tangents")
plain("ComposeBandsShapesSmooth", med["ComposeBandsShapesSmooth"], "ComposeBandsSmoothTangents",
      "the same with their tangents, smooth")
print(f"  {'ComposeBands (32 rows)':<28} {med['ComposeBands']:8.2f} ms   exact;  smooth "
      f"{med['ComposeBandsSmooth']:8.2f} ms  ({med['ComposeBandsSmooth'] / med['ComposeBands']:4.2f}x)")
PY

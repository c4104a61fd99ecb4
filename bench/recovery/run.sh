#!/usr/bin/env bash
# The recovery copy of a 6000 x 4000 photo with 20 pairs against its targets: record() under
# 5 ms on the calling thread per change, and the copy of a new background complete within 2 s.
# Medians of repeated runs, with their yardsticks from the same run: a memory copy of a
# 1920 x 1080 window for the record, a plain BMP write of the photo put on the disk for the
# background.
set -euo pipefail
bin="${LUPORA_BENCH_BIN:?}/recovery_bench"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$bin" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"].split("/")[0].replace("BM_", ""): r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
def verdict(ok): return "ok" if ok else "OVER TARGET"
record, window = med["RecordChange"], med["CopyWindow"]
background, plain = med["NewBackgroundComplete"], med["PlainBmpWrite"]
print("  medians, milliseconds (6000 x 4000 photo, 20 pairs, 10 with 1000 x 1000 pictures):")
print(f"  record() of a change   {record:8.3f} ms   {record / window:6.3f}x a 1920x1080 memory copy"
      f" ({window:.3f} ms)   target < 5 ms   {verdict(record < 5)}")
print(f"  new background copied  {background:8.0f} ms   {background / plain:6.2f}x a plain BMP write"
      f" put on disk ({plain:.0f} ms)   target <= 2000 ms   {verdict(background <= 2000)}")
PY

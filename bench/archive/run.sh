#!/usr/bin/env bash
# The editable archive against zip and unzip: whole export and import commands of a 6000 x 4000
# photo with 20 pairs (10 with 1000 x 1000 pictures of their own), one process per figure,
# interleaved with `zip -r -q` of the same scratch folder and `unzip -q -o` of the archive; the
# export of a work of 10,000 pairs (a file each; a tenth, then all, with a picture of their own)
# against `zip -r -q` of its scratch folder.
# Then the Deflate levels on the photo, and the smaller steps.
#   LUPORA_BENCH_ROUNDS (default 5) rounds of the six processes.
set -euo pipefail
bin="${LUPORA_BENCH_BIN:?}"
rounds="${LUPORA_BENCH_ROUNDS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/pairs" "$work/pictures"

now() { date +%s%N; }
elapsed_ms() { echo $(( ($(now) - $1) / 1000000 )); }

for _ in $(seq "$rounds"); do
    start=$(now)
    "$bin/archive_commands" export "$work/app" "$work/ours.lup" >>"$work/export.txt"
    echo "$(elapsed_ms "$start")" >>"$work/export_process.txt"

    rm -f "$work/zip.zip"
    start=$(now)
    (cd "$work/app/export" && zip -r -q "$work/zip.zip" .)
    echo "$(elapsed_ms "$start") $(stat -c %s "$work/zip.zip")" >>"$work/zip.txt"

    start=$(now)
    "$bin/archive_commands" import "$work/app" "$work/ours.lup" >>"$work/import.txt"
    echo "$(elapsed_ms "$start")" >>"$work/import_process.txt"

    rm -rf "$work/unzipped"
    start=$(now)
    unzip -q -o "$work/ours.lup" -d "$work/unzipped"
    echo "$(elapsed_ms "$start")" >>"$work/unzip.txt"

    start=$(now)
    "$bin/archive_commands" export-pairs "$work/pairs" "$work/pairs.lup" >>"$work/pairs.txt"
    echo "$(elapsed_ms "$start")" >>"$work/pairs_process.txt"

    rm -f "$work/pairs.zip"
    start=$(now)
    (cd "$work/pairs/export" && zip -r -q "$work/pairs.zip" .)
    echo "$(elapsed_ms "$start") $(stat -c %s "$work/pairs.zip")" >>"$work/pairs_zip.txt"

    "$bin/archive_commands" export-pictures "$work/pictures" "$work/pictures.lup" \
        >>"$work/pictures.txt"
    rm -f "$work/pictures.zip"
    start=$(now)
    (cd "$work/pictures/export" && zip -r -q "$work/pictures.zip" .)
    echo "$(elapsed_ms "$start") $(stat -c %s "$work/pictures.zip")" >>"$work/pictures_zip.txt"
done

python3 - "$work" "$rounds" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], sys.argv[2]
def column(name, index=0):
    return [float(line.split()[index]) for line in open(f"{work}/{name}.txt")]
med = statistics.median
export, zip_ = med(column("export")), med(column("zip"))
import_, unzip = med(column("import")), med(column("unzip"))
ours_size, zip_size = column("export", 1)[-1], column("zip", 1)[-1]
def verdict(ok): return "ok" if ok else "OVER TARGET"
print(f"  medians of {rounds} interleaved rounds, milliseconds (command time inside our process;")
print(f"  whole processes in brackets, which for export includes making the photo)")
print(f"  export   {export:8.0f} ms  ({med(column('export_process')):.0f})   zip -r -q {zip_:8.0f} ms"
      f"   {export / zip_:5.2f}x  (target <= 0.75x)  {verdict(export <= 0.75 * zip_)}")
print(f"  archive  {ours_size / 1e6:8.1f} MB          zip -r -q {zip_size / 1e6:8.1f} MB"
      f"   {ours_size / zip_size:5.3f}x (target <= 1x)     {verdict(ours_size <= zip_size)}")
print(f"  import   {import_:8.0f} ms  ({med(column('import_process')):.0f})   unzip -q -o {unzip:6.0f} ms"
      f"   {import_ / unzip:5.2f}x  (target <= 1.5x)  {verdict(import_ <= 1.5 * unzip)}")
# The export also writes the 10,000 files of the scratch folder that zip -r only reads. It took
# 0.9x zip's time, and 1.3x when libzip wrote each entry with several system calls: 1.25x leaves
# room for a busy machine and still catches a return to that. From the second round on, the
# export writes over the files the last one left (2.1x on one core when it deleted them and made
# them anew); the first round, into an empty folder, makes them all, and is printed apart.
pairs, pairs_zip = med(column("pairs")), med(column("pairs_zip"))
pairs_size, pairs_zip_size = column("pairs", 1)[-1], column("pairs_zip", 1)[-1]
print("  10,000 pairs, a tenth with a 4 x 4 picture, over a 600 x 400 photo:")
print(f"  export   {pairs:8.0f} ms  ({med(column('pairs_process')):.0f})   zip -r -q {pairs_zip:8.0f} ms"
      f"   {pairs / pairs_zip:5.2f}x  (target <= 1.25x) {verdict(pairs <= 1.25 * pairs_zip)}")
def first_round(ours, theirs):
    print(f"  the first round, its scratch files all made anew: {column(ours)[0]:.0f} ms,"
          f" {column(ours)[0] / column(theirs)[0]:.2f}x zip's")
first_round("pairs", "pairs_zip")
print(f"  archive  {pairs_size / 1e6:8.1f} MB          zip -r -q {pairs_zip_size / 1e6:8.1f} MB"
      f"   {pairs_size / pairs_zip_size:5.3f}x (target <= 1x)     {verdict(pairs_size <= pairs_zip_size)}")
pictures, pictures_zip = med(column("pictures")), med(column("pictures_zip"))
print("  10,000 pairs, each with a 4 x 4 picture of its own:")
print(f"  export   {pictures:8.0f} ms          zip -r -q {pictures_zip:8.0f} ms"
      f"   {pictures / pictures_zip:5.2f}x  (target <= 1.25x) {verdict(pictures <= 1.25 * pictures_zip)}")
first_round("pictures", "pictures_zip")
PY

json="$work/bench.json"
"$bin/archive_bench" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json \
    >/dev/null
python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
plain = {r["run_name"]: r for r in runs if r.get("run_type") == "iteration"}
levels = {int(name.split("/")[1]): r for name, r in med.items() if name.startswith("BM_DeflateLevel/")}
default = levels[6]
print("  Deflate levels on the photo's 72 MB BMP, as the export compresses it (medians; CPU time of")
print("  all compressing threads, which a busy machine disturbs less than the wall time):")
allowed = []
for level, r in sorted(levels.items()):
    size = r["bytes"] / default["bytes"]
    ok = size <= 1.05
    if ok:
        allowed.append((r["cpu_time"], level))
    print(f"    level {level}  {r['real_time']:7.0f} ms wall  {r['cpu_time']:7.0f} ms CPU  {r['bytes'] / 1e6:6.1f} MB"
          f"  {size:6.3f}x level 6's size{'' if ok else '  (more than 5 % larger)'}")
print(f"  fastest within 5 % of level 6's size: level {min(allowed)[1]} (the export uses kDeflateLevel, src/archive/Zip.h)")
for name in ("BM_ParsePairLines/100000", "BM_ReadScratchPairLines/100000", "BM_WriteBmp/real_time", "BM_ReadBmp/real_time"):
    r = plain[name]
    print(f"  {name:<34} {r['real_time']:8.1f} ms")
PY

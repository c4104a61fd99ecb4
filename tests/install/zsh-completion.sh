#!/usr/bin/env bash
# Runs zsh's completion of lupora-render on a few command lines, typed into an interactive zsh
# (zsh-complete.zsh), and checks what it offers: the options, the words of the options that
# take words, the files of the type each option reads or writes. Each option of the program's
# --help must be offered, and the words must be those of the bash completion, whose test runs
# each of them through the program. Exits 77 (skipped) without zsh.
#   zsh-completion.sh PROGRAM ZSH_COMPLETION BASH_COMPLETION
set -uo pipefail

program="$(realpath "$1")"
zsh_file="$(realpath "$2")"
bash_file="$(realpath "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v zsh >/dev/null; then
    echo "skipped: zsh is not installed"
    exit 77
fi
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
zsh -n "$zsh_file" || fail "zsh cannot read $zsh_file"

# The completion's folder holds only it, as zsh's folder of completions would.
functions="$(mktemp -d)"
folder="$(mktemp -d)"
trap 'rm -rf "$functions" "$folder"' EXIT
cp "$zsh_file" "$functions/_lupora-render"
cd "$folder" || exit 1
touch photo.jpg IMG_0042.JPEG scan.tif pic.heic work.lup pairs.json notes.txt out.png
mkdir photos

# What the completion offers for `line`, one candidate a line, sorted.
complete_line() {
    local got status=0
    got="$("$here/zsh-complete.zsh" "$functions" "lupora-render $1")" || status=$?
    if [ "$status" -eq 77 ]; then
        echo "skipped: zsh has no zpty module"
        exit 77
    fi
    [ "$status" -eq 0 ] || fail "zsh did not answer for 'lupora-render $1'"
    [ -z "$got" ] || LC_ALL=C sort <<<"$got"
}

# expect LINE WORD...: the completion of LINE offers exactly the words given, each with what
# comes before it in the word.
expect() {
    local line="$1"
    shift
    local wanted got
    wanted="$(if [ $# -gt 0 ]; then printf '%s\n' "$@" | LC_ALL=C sort; fi)"
    got="$(complete_line "$line")"
    [ "$got" = "$wanted" ] ||
        fail "'lupora-render $line' offers [$(echo $got)], not [$(echo $wanted)]"
}

expect "--ar" --archive
expect "--s" --sampling --save --shadow --shape --sheet --sheet-by-photo --sheet-overview \
    --smooth --snippet --snippet-format --spotlight --spotlight-blur --strict --strip-gps \
    --strip-metadata
expect "--archive work.lup --p" --pair --pair-color --pair-image --pair-pen --pairs-from \
    --pairs-json --pen --photos-from --preset --preset-file
expect "--dash 1=do" 1=dotted
expect "--halo=0=clBla" --halo=0=clBlack
expect "--preset P" Photo
expect "--quiet --v" --version
expect "--shape 0=r" 0=rect: 0=rounded
expect "--shape=1=sq" --shape=1=square
expect "--sampling 3=n" 3=nearest
expect "--labels " letters none numbers
expect "--label-place 1=s" 1=se 1=sw
expect "--format webp" webp webp-lossless
expect "--connector " line tangents
expect "--color=clWindowF" --color=clWindowFrame
expect "--pen "
expect "--pairs-from w" work.lup
expect "--out-dir p" photos
expect "--sheet o" out.png
expect "--out-dir photos p" photo.jpg photos pic.heic
expect "--photo " - IMG_0042.JPEG out.png photo.jpg photos pic.heic scan.tif
expect "--pair-image 0=s" 0=scan.tif
expect "--archive " - out.png photos work.lup
expect "--pairs-json " - pairs.json photos
expect "--save=" --save=- --save=IMG_0042.JPEG --save=out.png --save=photo.jpg --save=photos \
    --save=scan.tif

offered="$(complete_line "")"
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qxF -- "$option" <<<"$offered" || fail "$option of --help is not offered"
done
# The words of each list, offered by zsh and by bash.
bash_words() {
    # shellcheck disable=SC2016
    bash -c 'source "$1" 2>/dev/null; printf "%s\n" ${!2}' _ "$bash_file" "_lupora_render_$1" |
        sed "s/^/$2/" | LC_ALL=C sort
}
for pair in "shapes --shape 0=:0=" "samplings --sampling 0=:0=" "connectors --connector :" \
    "formats --format :" "colours --color :" "dashes --dash 0=:0=" "colours --pair-color 0=:0=" \
    "labels --labels :" "places --label-place 0=:0="; do
    list="${pair%% *}"
    line="${pair#* }"
    zsh="$(complete_line "${line%:*}")"
    bash="$(bash_words "$list" "${line#*:}")"
    [ "$zsh" = "$bash" ] || fail "$list: zsh offers [$(echo $zsh)], bash [$(echo $bash)]"
done

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "ok: zsh completion of lupora-render"

#!/usr/bin/env bash
# Runs bash's completion of lupora-render on a few command lines, as readline hands them to it,
# and checks what it offers: the options, the words of the options that take words, the files
# of the type each option reads or writes. Each word offered must be one the program takes, and
# each option of its --help must be offered. Exits 77 (skipped) without the bash-completion
# package, whose helpers the completion uses as every completion in its folder does.
#   bash-completion.sh PROGRAM COMPLETION_FILE
set -uo pipefail

program="$(realpath "$1")"
completion="$(realpath "$2")"
helpers=/usr/share/bash-completion/bash_completion
if [ ! -f "$helpers" ]; then
    echo "skipped: the bash-completion package is not installed"
    exit 77
fi
# The helpers expect an interactive shell's settings.
shopt -s extglob progcomp
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$completion"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# What the completion offers for `line`, the cursor at its end, one word a line, sorted: the
# words split as readline splits them, at blanks and at the word-break characters, each run of
# those a word of its own.
complete_line() {
    local line="lupora-render $1"
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    local blank_split word rest run
    read -ra blank_split <<<"$line"
    for word in "${blank_split[@]}"; do
        rest=$word
        while [ -n "$rest" ]; do
            run=${rest%%[=:]*}
            if [ -z "$run" ]; then
                run=${rest%%[^=:]*}
            fi
            COMP_WORDS+=("$run")
            rest=${rest:${#run}}
        done
    done
    if [[ $line == *" " ]]; then
        COMP_WORDS+=("")
    fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lupora_render lupora-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if [ ${#COMPREPLY[@]} -gt 0 ]; then
        printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
    fi
}

# expect LINE WORD...: the completion of LINE offers exactly the words given.
expect() {
    local line="$1"
    shift
    local wanted got
    wanted="$(if [ $# -gt 0 ]; then printf '%s\n' "$@" | LC_ALL=C sort; fi)"
    got="$(complete_line "$line")"
    [ "$got" = "$wanted" ] ||
        fail "'lupora-render $line' offers [$(echo $got)], not [$(echo $wanted)]"
}

# Files of every kind the options read and write, and a folder.
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch photo.jpg IMG_0042.JPEG scan.tif pic.heic work.lup pairs.json notes.txt out.png
mkdir photos

# Options by prefix; those given once are not offered again, nor the other input.
expect "--ar" --archive
expect "--s" --sampling --save --shadow --shape --sheet --sheet-by-photo --sheet-overview \
    --smooth --snippet --snippet-format --spotlight --spotlight-blur --strict --strip-gps \
    --strip-metadata
expect "--archive work.lup --p" --pair --pair-color --pair-image --pair-pen --pairs-from \
    --pairs-json --pen --photos-from --preset --preset-file
expect "--photo=photo.jpg --save out.png --s" --sampling --shadow --shape --sheet \
    --sheet-by-photo --sheet-overview --smooth --snippet --snippet-format --spotlight \
    --spotlight-blur --strict --strip-gps --strip-metadata
expect "--pair 4/10/10|8/40/20 --pair" --pair --pair-color --pair-image --pair-pen --pairs-from \
    --pairs-json
expect "--dash 0 --dash" --dash
# A series: its work, its folders, its sheet, and photos after the options.
expect "--pairs-from w" work.lup
expect "--out-dir p" photos
expect "--crops=p" photos
expect "--sheet o" out.png
expect "--jobs "
expect "--out-dir photos p" photo.jpg photos pic.heic
expect "--quiet --v" --version
# Words of the options that take words, with "--option value" and "--option=value".
expect "--shape " 0=
expect "--shape 2" 2=
expect "--shape 0=r" rect: rounded
expect "--shape=1=sq" square
expect "--sampling 3=n" nearest
expect "--sampling 0=" design nearest smooth
expect "--labels " letters none numbers
expect "--label-place 1=n" ne nw
expect "--label-p" --label-place
expect "--label-place 0=ne --label" --label --label-at-detail --label-place --labels
expect "--label " 
expect "--format webp" webp webp-lossless
expect "--format=t" tif tiff
expect "--connector " line tangents
expect "--color clB" clBackground clBlack clBlue clBtnFace clBtnHighlight clBtnShadow clBtnText
expect "--color=clWindowF" clWindowFrame
expect "--pen " 
expect "--dash 1=do" dotted
expect "--dash " 0=
expect "--pair-color 0=clWindowF" clWindowFrame
expect "--halo=2=clBla" clBlack
expect "--preset P" Photo
expect "--spotlight " 
expect "--pair " 
# Files by the option's type, the folders besides, and "-" for the standard streams.
expect "--photo " IMG_0042.JPEG out.png photo.jpg photos pic.heic scan.tif
expect "--photo p" photo.jpg photos pic.heic
expect "--photo -" -
expect "--pair-image 0=s" scan.tif
expect "--archive " out.png photos work.lup
expect "--export=w" work.lup
expect "--pairs-json " pairs.json photos
expect "--save " IMG_0042.JPEG out.png photo.jpg photos scan.tif

# Each option of --help is offered on an empty line; each word offered is one the program
# takes (a missing photo is a failed input, status 1, after the line is read; a word refused
# is a wrong line, status 2).
offered="$(complete_line "")"
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qxF -- "$option" <<<"$offered" || fail "$option of --help is not offered"
done
takes() {
    "$program" --photo missing.jpg --describe "$@" >/dev/null 2>&1
    [ $? -eq 1 ] || fail "lupora-render refuses $*, which the completion offers"
}
for word in $(complete_line "--shape 0="); do
    [ "$word" = "rect:" ] && word=rect:2
    takes --shape "0=$word"
done
for word in $(complete_line "--sampling 0="); do takes --sampling "0=$word"; done
for word in $(complete_line "--labels "); do takes --labels "$word"; done
for word in $(complete_line "--label-place 0="); do takes --label-place "0=$word"; done
for word in $(complete_line "--format "); do takes --format "$word"; done
for word in $(complete_line "--connector "); do takes --connector "$word"; done
for word in $(complete_line "--dash 0="); do takes --dash "0=$word"; done
for word in $(complete_line "--pair-color 0="); do takes --pair-color "0=$word"; done
for word in $(complete_line "--halo 0="); do takes --halo "0=$word"; done
while IFS= read -r word; do
    takes --preset "$(eval "printf '%s' $word")"
done < <(complete_line "--preset ")
colours="$(complete_line "--color ")"
for word in $colours; do takes --color "$word"; done
[ "$(wc -l <<<"$colours")" -eq 50 ] || fail "$(wc -l <<<"$colours") colours, not the list's 50"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "ok: bash completion of lupora-render"

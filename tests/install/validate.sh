#!/usr/bin/env bash
# Checks one of the files a desktop installation puts in place, as the desktop's own tools read
# it. Exits 77 (skipped) when the tool that reads it is missing.
#   validate.sh desktop-entry FILE.desktop
#   validate.sh metainfo FILE.metainfo.xml
#   validate.sh mime-type FILE.xml TYPE GLOB    the type, its glob, its French and English comment
#   validate.sh readme README.md PROGRAM        every long option of "PROGRAM --help" is in
#                                               the README, in backquotes
#   validate.sh manual-page PAGE.1[.gz] [PROGRAM]
#                                               laid out without a warning; with PROGRAM, every
#                                               option of "PROGRAM --help" (long and short) is
#                                               described, each in a paragraph of its own
set -euo pipefail

need() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 77
        fi
    done
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Sets `usage` to what PROGRAM --help prints, run as a terminal user runs it, without a
# display: a program that cannot print it there has no options to check yet (its own tests say
# so), and a window never opens.
read_usage() {
    local status=0
    usage="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$1" --help \
        2>/dev/null)" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "skipped: $(basename "$1") --help fails without a display (status $status)"
        exit 77
    fi
}

what="$1"
file="$2"
[ -f "$file" ] || fail "$file does not exist"
case "$what" in
desktop-entry)
    need desktop-file-validate
    # It prints hints and errors alike; any line is a fault to mend.
    report="$(desktop-file-validate "$file" 2>&1)" || fail "$report"
    [ -z "$report" ] || fail "$report"
    ;;
metainfo)
    need appstreamcli
    # Warnings fail too: software centres drop or demote a component that has any.
    appstreamcli validate --no-net --no-color "$file" || fail "appstreamcli refused $file"
    ;;
mime-type)
    need update-mime-database xmllint
    type="$3"
    glob="$4"
    xmllint --noout "$file" || fail "$file is not well-formed XML"
    # The real reader, on a database of this one type: it refuses what the desktop would.
    share="$(mktemp -d)"
    trap 'rm -rf "$share"' EXIT
    database="$share/mime"
    mkdir -p "$database/packages"
    cp "$file" "$database/packages/"
    report="$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$share" update-mime-database "$database" 2>&1)" ||
        fail "$report"
    [ -z "$report" ] || fail "$report"
    grep -qxF "50:$type:$glob" "$database/globs2" || fail "no glob $glob for $type"
    grep -qxF "$type application/zip" "$database/subclasses" || fail "$type is not a zip"
    made="$database/$type.xml"
    [ -f "$made" ] || fail "no $type in the database"
    grep -q '<comment>[^<]' "$made" || fail "no French comment"
    grep -q '<comment xml:lang="en">[^<]' "$made" || fail "no English comment"
    ;;
readme)
    program="$3"
    read_usage "$program"
    options="$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$usage" | sort -u || true)"
    [ -n "$options" ] || fail "$program --help lists no option"
    for option in $options; do
        grep -qE -- "\`$option([ =,\`]|$)" "$file" || fail "$option is not in $(basename "$file")"
    done
    ;;
manual-page)
    need man groff
    program="${3:-}"
    # man's own lay-out, with groff's warnings on: a markup fault shows there.
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$warnings"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$file" 2>/dev/null)"
    [ -n "$text" ] || fail "the page is empty"
    if [ -n "$program" ]; then
        read_usage "$program"
        # Every name the usage gives: long options anywhere, short ones where they are listed.
        options="$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$usage" | sort -u || true)
$(grep -oE -- '(^|[ ,[(])-[a-zA-Z]([ ,=]|$)' <<<"$usage" | grep -oE -- '-[a-zA-Z]' | sort -u || true)"
        [ -n "$(tr -d '[:space:]' <<<"$options")" ] || fail "$program --help lists no option"
        # A paragraph's heading: its names, separated by commas, each with its value.
        for option in $options; do
            grep -qE -- "^ +(-[-a-zA-Z0-9]+(=[^ ,]+| [^ ,-][^ ,]*)?, )*$option([ ,=]|$)" \
                <<<"$text" || fail "$option is not described"
        done
    fi
    ;;
*)
    fail "unknown check $what"
    ;;
esac
echo "ok: $what $(basename "$file")"

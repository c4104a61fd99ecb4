#!/usr/bin/env bash
# Checks zsh's completion of lupora-render against the program and against the bash one: zsh
# reads it without a fault, each option of --help has its entry, and it offers the same shapes,
# samplings, links, formats and colours as the bash completion, whose words the bash test runs
# through the program. Exits 77 (skipped) without zsh.
#   zsh-completion.sh PROGRAM ZSH_COMPLETION BASH_COMPLETION
set -uo pipefail

program="$1"
zsh_file="$2"
bash_file="$3"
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
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qE -- "^ +['\"](\\([^)]*\\)|\\*)?$option(=)?\\[" "$zsh_file" ||
        fail "$option of --help has no entry"
done

# The words of a list: zsh's array NAME (its words before any ":description"), and the bash
# completion's variable NAME.
zsh_words() {
    zsh -fc 'eval "$(sed -n "/^local -a shapes/,/^_arguments/p" "$1" | sed "\$d")"
        print -l ${${(P)2}%%:*}' _ "$zsh_file" "$1" | LC_ALL=C sort
}
bash_words() {
    # shellcheck disable=SC2016
    bash -c 'source "$1" 2>/dev/null; printf "%s\n" ${!2}' _ "$bash_file" "_lupora_render_$1" |
        grep -vx 'rect:' | LC_ALL=C sort
}
for list in shapes samplings connectors formats colours; do
    zsh="$(zsh_words "$list")"
    bash="$(bash_words "$list")"
    [ -n "$zsh" ] || fail "no $list in $zsh_file"
    [ "$zsh" = "$bash" ] || fail "$list: zsh offers [$(echo $zsh)], bash [$(echo $bash)]"
done
grep -qF -- "-- rect:" "$zsh_file" || fail "the rectangle is not offered"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "ok: zsh completion of lupora-render"

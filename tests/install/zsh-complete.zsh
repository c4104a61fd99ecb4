#!/usr/bin/env zsh
# Prints what zsh's completion offers for a command line, one candidate a line: the line is
# typed into an interactive zsh on a pseudo-terminal and followed by Tab, with compadd watched.
# Exits 77 without the zpty module, 1 when zsh does not answer.
#   zsh-complete.zsh COMPLETION_FOLDER LINE
emulate -L zsh
zmodload zsh/zpty || exit 77
local folder=$1 line=$2 setup answer
setup=$(mktemp) || exit 1
trap 'rm -f $setup' EXIT
cat >$setup <<SETUP
PROMPT= RPROMPT=
fpath=(${(q)folder} \$fpath)
autoload -U compinit && compinit -u -D
bindkey '^I' complete-word
zstyle ':completion:*' insert-tab false
# Each candidate, as it would complete the word: what compset took off comes first.
compadd() {
    if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "\$@"
        return
    fi
    local -a hits
    builtin compadd -A hits "\$@"
    local hit
    for hit in \$hits; do
        print -r -- "offered:\$IPREFIX\$hit"
    done
    builtin compadd "\$@"
}
_lupora_test_done() { print -r -- completion-done }
comppostfuncs=(_lupora_test_done exit)
print -r -- shell-ready
SETUP
zpty lupora_test zsh -f -i || exit 1
zpty -w lupora_test "source ${(q)setup}"
# Reads the shell's lines until one is `$1`, for 30 s at most; prints the candidates.
read_until() {
    local wanted=$1 text
    integer tries=0
    while (( tries++ < 300 )); do
        if zpty -rt lupora_test text; then
            text=${${text//$'\r'/}%$'\n'}
            # A line may follow the echo of what was typed, or the line editor's codes.
            [[ $text == *$wanted ]] && return 0
            [[ $text == *offered:* ]] && print -r -- ${text##*offered:}
        else
            sleep 0.1
        fi
    done
    return 1
}
read_until shell-ready >/dev/null || { zpty -d lupora_test; exit 1 }
zpty -w -n lupora_test "$line"$'\t'
answer=$(read_until completion-done)
integer status_read=$?
zpty -d lupora_test 2>/dev/null
(( status_read == 0 )) || exit 1
[[ -n $answer ]] && print -r -- $answer | LC_ALL=C sort -u
exit 0

# bash completion for lupora-render                                    -*- shell-script -*-
#
# Completes the options, and photos after them (a series); the value each one takes: shapes,
# samplings, labels, formats, links and the colour list's names; after N= in --shape, --sampling,
# --label-place and --pair-image, what pair N takes; and
# for file names, the files of the type the option reads or writes, with the folders. Installed
# in bash-completion's folder, which loads it on the first Tab after "lupora-render".

_lupora_render_options=(--archive --photo --pairs-json --pair --pair-image --shape --sampling
    --pair-color --pair-pen --dash --halo --shadow --spotlight --spotlight-blur --preset
    --preset-file
    --labels --label --label-place --label-at-detail --pen --color --smooth --connector --save --format --quality --strip-metadata --strip-gps --embed-work --strict
    --export --describe --snippet --snippet-format --quiet --verbose --help --version
    --pairs-from --photos-from --out-dir --jobs --absolute --overwrite --sheet --sheet-by-photo
    --sheet-overview --crops)
# Those that may be given more than once.
_lupora_render_repeated=" --pair --pair-image --shape --sampling --pair-color --pair-pen --dash --halo --shadow --label --label-place "
_lupora_render_photos='jpg|jpeg|jpe|png|tif|tiff|webp|bmp|heic|heif|avif'
_lupora_render_pictures='jpg|jpeg|jpe|png|webp|tif|tiff|bmp|svg|pdf'
_lupora_render_shapes='circle square rounded rect:'
_lupora_render_samplings='design smooth nearest'
_lupora_render_labels='numbers letters none'
_lupora_render_places='auto nw ne sw se'
_lupora_render_formats='jpeg jpg png webp webp-lossless tiff tif bmp svg pdf'
_lupora_render_connectors='line tangents'
_lupora_render_dashes='solid dashed dotted'
# The colour list's names, in its order.
_lupora_render_colours='clBlack clMaroon clGreen clOlive clNavy clPurple clTeal clGray clSilver
    clRed clLime clYellow clBlue clFuchsia clAqua clWhite clMoneyGreen clSkyBlue clCream
    clMedGray clActiveBorder clActiveCaption clAppWorkSpace clBackground clBtnFace
    clBtnHighlight clBtnShadow clBtnText clCaptionText clGradientActiveCaption
    clGradientInactiveCaption clGrayText clHighlight clHighlightText clHotLight
    clInactiveBorder clInactiveCaption clInactiveCaptionText clInfoBk clInfoText clMenu
    clMenuBar clMenuHighlight clMenuText clScrollBar cl3DDkShadow cl3DLight clWindow
    clWindowFrame clWindowText'

# Readline replaces only what follows the last word-break character of the word ("=" and ":"
# by default): the candidates lose what comes before it.
_lupora_render_trim() {
    local word=$1 i
    for ((i = ${#word} - 1; i >= 0; i--)); do
        if [[ $COMP_WORDBREAKS == *"${word:i:1}"* ]]; then
            local before=${word:0:i+1}
            COMPREPLY=("${COMPREPLY[@]#"$before"}")
            return
        fi
    done
}

# The words that start `cur`, as candidates.
_lupora_render_words() {
    local IFS=$' \t\n'
    COMPREPLY=($(compgen -W "$1" -- "$cur"))
}

# Files of the extensions `$1`, the folders, and "-" (standard input or output) when asked.
_lupora_render_files() {
    _filedir "$1"
    if [[ $cur == - ]]; then
        COMPREPLY+=(-)
    fi
}

# N=VALUE: the index, then the value after "=", by `$1` (a completer of `cur`).
_lupora_render_indexed() {
    if [[ $cur != *=* ]]; then
        if [[ $cur == *([0-9]) ]]; then
            COMPREPLY=("${cur:-0}=")
            compopt -o nospace 2>/dev/null
        fi
        return
    fi
    local whole=$cur index=${cur%%=*}=
    cur=${cur#*=}
    "$@"
    if [[ $1 == _lupora_render_files ]]; then
        # Readline's word is the file name when "=" breaks words, as it does by default.
        [[ $COMP_WORDBREAKS == *=* ]] || COMPREPLY=("${COMPREPLY[@]/#/$index}")
        return
    fi
    COMPREPLY=("${COMPREPLY[@]/#/$index}")
    cur=$whole
    _lupora_render_trim "$cur"
}

_lupora_render() {
    local cur prev words cword split
    _init_completion -s -n : || return

    case $prev in
        --archive)
            _lupora_render_files 'lup|png'
            return
            ;;
        --export)
            _lupora_render_files lup
            return
            ;;
        --photo)
            _lupora_render_files "$_lupora_render_photos"
            return
            ;;
        --pair-image)
            _lupora_render_indexed _lupora_render_files "$_lupora_render_photos"
            return
            ;;
        --pairs-json)
            _lupora_render_files json
            return
            ;;
        --save)
            _lupora_render_files "$_lupora_render_pictures"
            return
            ;;
        --shape)
            _lupora_render_indexed _lupora_render_words "$_lupora_render_shapes"
            [[ ${COMPREPLY[*]} == *: ]] && compopt -o nospace 2>/dev/null
            return
            ;;
        --sampling)
            _lupora_render_indexed _lupora_render_words "$_lupora_render_samplings"
            return
            ;;
        --labels)
            _lupora_render_words "$_lupora_render_labels"
            return
            ;;
        --label-place)
            _lupora_render_indexed _lupora_render_words "$_lupora_render_places"
            return
            ;;
        --color)
            _lupora_render_words "$_lupora_render_colours"
            return
            ;;
        --pair-color | --halo)
            _lupora_render_indexed _lupora_render_words "$_lupora_render_colours"
            return
            ;;
        --dash)
            _lupora_render_indexed _lupora_render_words "$_lupora_render_dashes"
            return
            ;;
        --preset)
            # The program's presets, quoted as the shell reads them back.
            local name
            for name in Schéma Photo "Capture d'écran"; do
                [[ $name == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
            done
            return
            ;;
        --preset-file)
            _filedir
            return
            ;;
        --format)
            _lupora_render_words "$_lupora_render_formats"
            return
            ;;
        --snippet)
            _lupora_render_files 'tex|typ'
            return
            ;;
        --snippet-format)
            _lupora_render_words 'tikz typst'
            return
            ;;
        --connector)
            _lupora_render_words "$_lupora_render_connectors"
            return
            ;;
        --pairs-from)
            _lupora_render_files 'lup|png'
            return
            ;;
        --photos-from)
            _lupora_render_files
            return
            ;;
        --out-dir | --crops)
            _filedir -d
            return
            ;;
        --sheet)
            _filedir 'png|jpg|jpeg|jpe|webp|tif|tiff|bmp'
            return
            ;;
        --pair | --pen | --quality | --jobs | --pair-pen | --shadow | --spotlight | --spotlight-blur | --label)
            return
            ;;
    esac
    $split && return
    # A word that is no option: a photo of a series.
    if [[ -n $cur && $cur != -* ]]; then
        _filedir "$_lupora_render_photos"
        return
    fi

    # The options still open: each once but those repeated, one input, --quiet or --verbose.
    local given=" " word option open=()
    for word in "${words[@]:1:cword-1}"; do
        given+="${word%%=*} "
    done
    for option in "${_lupora_render_options[@]}"; do
        if [[ $given == *" $option "* && $_lupora_render_repeated != *" $option "* ]] ||
            [[ $option == --photo && $given == *" --archive "* ]] ||
            [[ $option == --archive && $given == *" --photo "* ]] ||
            [[ $option == --quiet && $given == *" --verbose "* ]] ||
            [[ $option == --verbose && $given == *" --quiet "* ]]; then
            continue
        fi
        open+=("$option")
    done
    _lupora_render_words "${open[*]}"
} &&
    complete -F _lupora_render lupora-render

# ex: filetype=sh

# shellcheck shell=bash disable=SC2016,SC2317 source-path=SCRIPTDIR
# The reference pages against the code: the manual's help text and the man page's options against
# vqlog --help (and the man page rendered without a warning), the property table and the level
# names against the module's answers, the template's examples against the lines the module writes,
# the save's keys against a saved file, and README's main-job example run as written.
# usage: bash docs_test.sh CASE BIN_DIR [RUNNER...]   (see harness.sh; VIDIV_SOURCE_DIR is set)
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

docs=$VIDIV_SOURCE_DIR/docs

# The cells of a Markdown table's rows, one row per line, cells split by "|" and trimmed, from the
# first table after the heading $2 in file $1.
table_rows() {
    awk -v heading="$2" '
        $0 == heading { found = 1; next }
        found && /^\|/ { inTable = 1; if ($0 !~ /^\|---/) print; next }
        found && inTable { exit }
    ' "$1" | sed -E 's/^\| *//; s/ *\|$//; s/ *\| */|/g' | tail -n +2
}

case_help() {
    vq --help
    expect_status 0 "--help"
    local manual
    manual=$(awk '/^```text$/ { inBlock = 1; next } inBlock && /^```$/ { exit } inBlock' \
        "$docs/vqlog.md")
    expect_equal "the manual's synopsis against vqlog --help" "$manual" "$out"
}

# The properties and tokens that --help lists, against the module: each property of its table
# once, each default as --get reads it, each token of docs/template.md (whose examples the case
# template holds to the module) and none that the module copies as text.
case_help_lists() {
    vq --help
    expect_status 0 "--help"
    local entry name default listed=() entries
    entries=$(help_list Properties <<<"$out")
    while read -r entry; do
        [[ $entry =~ ^([a-z/]+)(N?)=[^\ ]+\ +([^\ ]+) ]] || {
            fail "a property entry of --help: '$entry'"
            continue
        }
        name=${BASH_REMATCH[1]}
        default=${BASH_REMATCH[3]}
        listed+=("$name")
        [[ -n ${BASH_REMATCH[2]} ]] && continue
        [[ $default == "(empty)" ]] && default=
        vq --get "$name"
        expect_equal "the default of $name in --help" "$out" "$default"
    done <<<"$entries"
    expect_equal "the properties of --help against the property table" \
        "$(printf '%s\n' "${listed[@]}" | sort)" \
        "$(sed -nE 's/^ *\{\.name = u"([a-z/]+)",.*/\1/p' \
            "$VIDIV_SOURCE_DIR/src/properties/property_table.h" | sort)"

    vq --help
    local tokens token
    tokens=$(help_entries Tokens <<<"$out" | tr ' ' '\n' | sort)
    expect_equal "the tokens of --help against docs/template.md" "$tokens" \
        "$(table_rows "$docs/template.md" "## Tokens" | cut -d'|' -f1 | tr -d '`' | sort)"
    for token in $tokens; do
        vq -o file=token.log -o "format=$token" x
        [[ $(file_text token.log | tail -n 1) == "$token" ]] && fail "the module copies $token as text"
    done
}

# The options of a help text, one a line as it shows them: "-o NAME=VALUE", "-h, --help".
help_options() {
    sed -nE 's/^ {1,6}(-[^ ].*)$/\1/p' | sed -E 's/  .*//'
}

# The lines of a help text's list after the line that begins with $1, each from its entry on:
# "ident=TEXT          (empty)  the logger's identity, shown by $i".
help_list() {
    awk -v heading="$1" 'index($0, heading) == 1 { found = 1; next }
        found && /^$/ { exit }
        found && /^  [^ ]/' | sed -E 's/^  //'
}

# The entries of that list, one a line as it shows them: "ident=TEXT", "$h $m $s $z".
help_entries() {
    help_list "$1" | sed -E 's/  .*//'
}

# The tags of a man page's section $2: the line after each .TP, without its fonts.
man_tags() {
    awk -v section=".SH $2" '/^\.SH / { inSection = ($0 == section); next }
        tag { print; tag = 0 }
        inSection && /^\.TP/ { tag = 1 }' "$1" | sed -E 's/\\f[BIRP]//g; s/\\-/-/g'
}

case_man() {
    local page=$docs/vqlog.1
    vq --help
    expect_status 0 "--help"
    expect_equal "the man page's options against vqlog --help" "$(man_tags "$page" OPTIONS)" \
        "$(help_options <<<"$out")"
    expect_equal "the man page's properties against vqlog --help" \
        "$(man_tags "$page" PROPERTIES)" "$(help_entries Properties <<<"$out")"
    expect_equal "the man page's tokens against vqlog --help" \
        "$(man_tags "$page" "TEMPLATE TOKENS")" "$(help_entries Tokens <<<"$out")"
    expect_equal "man renders the page without a warning" \
        "$(MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)" ""
}

case_properties() {
    local name default checked=()
    while IFS='|' read -r name _ default _; do
        [[ $name =~ ^\`([a-z]+)\`$ ]] || continue
        name=${BASH_REMATCH[1]}
        [[ $default == "(empty)" ]] && default=
        default=${default//\`/}
        vq --get "$name"
        expect_status 0 "--get $name"
        expect_equal "the default of $name" "$out" "$default"
        checked+=("$name")
    done < <(table_rows "$docs/properties.md" "## Properties")
    # The module's property table, one row a property (the level names aside, documented apart).
    local table
    table=$(sed -nE 's/^ *\{\.name = u"([a-z]+)",.*/\1/p' \
        "$VIDIV_SOURCE_DIR/src/properties/property_table.h" | sort)
    expect_equal "the documented properties against the property table" \
        "$(printf '%s\n' "${checked[@]}" | sort)" "$table"
    expect_equal "properties checked" "${#checked[@]}" 8

    local level levelName
    checked=0
    while IFS='|' read -r level levelName _; do
        levelName=${levelName//\`/}
        vq --get "levels/$level"
        expect_equal "the name of level $level" "$out" "$levelName"
        vq --get "levels/L$level"
        expect_equal "the name of level L$level" "$out" "$levelName"
        checked=$((checked + 1))
    done < <(table_rows "$docs/levels.md" "# Levels")
    expect_equal "levels checked" "$checked" 10

    # The example of the configuration file, read by the reference host and loaded by the module.
    awk '/^## The reference host.s configuration file$/ { found = 1 }
        found && inBlock && /^```$/ { exit }
        found && inBlock { print }
        found && /^```$/ { inBlock = 1 }' "$docs/properties.md" >example.cfg
    vq --config example.cfg --get maxfilesize
    expect_status 0 "the example configuration file"
    expect_equal "the example's 0x100000, loaded with its base prefix" "$out" 1048576
    vq --config example.cfg --get format
    expect_equal "the example's template" "$out" '$y-$o-$d $h:$m:$s.$z $L [$i] $M'
    expect_equal "its \\n is a line feed (before the one that --get adds)" \
        "$(tail -c 3 "$work_dir/.out" | od -An -tx1 | tr -d ' ')" 4d0a0a
}

case_template() {
    local token example checked=0
    while IFS="|" read -r token _ example; do
        token=${token//\`/}
        example=${example//\`/}
        vq -o "file=token.log" -o "format=$token" -o ident=app --level 3 \
            --source worker.c:42:run "disk full"
        local got
        got=$(tail -n 1 token.log)
        case $token in
        '$p' | '$t') expect_match "token $token" "$got" '^[0-9A-F]{8}$' ;;
        '$y' | '$r' | '$o' | '$d' | '$h' | '$m' | '$s' | '$z')
            expect_match "token $token" "$got" "^[0-9]{${#example}}\$"
            ;;
        *) expect_equal "token $token" "$got" "$example" ;;
        esac
        checked=$((checked + 1))
    done < <(table_rows "$docs/template.md" "## Tokens")
    expect_equal "tokens checked" "$checked" 18

    local shown
    shown=$(awk '/The record above gives$/ { found = 1 } found && inBlock { print; exit }
        found && /^```$/ { inBlock = 1 }' "$docs/template.md")
    vq -o file=default.log -o ident=app --level 3 --source worker.c:42:run "disk full"
    # The message's last letter, then the system's line end: LF, or CR LF on Windows.
    local ending=6c0a
    [[ $system == windows ]] && ending=6c0d0a
    expect_equal "the default template ends in the system's line end" \
        "$(tail -c $((${#ending} / 2)) default.log | od -An -tx1 | tr -d ' ')" "$ending"
    expect_like "the default template's line" "$(file_text default.log)" "$shown"

    # The example's command as written prints that line.
    local command
    command=$(awk '/^```sh$/ { inBlock = 1; next } inBlock { print; exit }' "$docs/template.md")
    [[ $command == "vqlog "* ]] || fail "the template's example is no vqlog command: $command"
    eval "vq ${command#vqlog }"
    expect_status 0 "the template's example"
    expect_like "what the template's example prints" "$out" "$shown"
}

# The table of levels by name, the same in vqlog's manual and in docs/levels.md, against vqlog:
# each name (in upper and in lower case) as --level, and each syslog severity as the <PRI> of an
# input line, of facility user (1) and local7 (23) alike, with --syslog-priorities.
# The vqlog side of the table of levels: each name gives its level, in either case, and each
# severity read gives it under two facilities. The sent side goes through a real system log
# (vqlog.syslog, vqlog.forward).
case_level_names() {
    local rows
    rows=$(table_rows "$docs/levels.md" "## Levels, vqlog's names and the system log")
    expect_equal "the table in docs/levels.md against the manual's" "$rows" \
        "$(table_rows "$docs/vqlog.md" "### Levels by name")"
    local level names severities severity entry checked=0 input='' expected=()
    while IFS='|' read -r level _ names severities _; do
        while [[ $severities =~ \(([0-7])\)(.*) ]]; do
            severity=${BASH_REMATCH[1]}
            severities=${BASH_REMATCH[2]}
            input+="<$((8 + severity))>user"$'\n'"<$((184 + severity))>local7"$'\n'
            expected+=("$level|user" "$level|local7")
        done
        while [[ $names =~ \`([a-z0-9]+)\`(.*) ]]; do
            entry=${BASH_REMATCH[1]}
            names=${BASH_REMATCH[2]}
            vq -o file=names.log -o 'format=$l' -o filter=9 --level "${entry^^}" x
            expect_status 0 "--level ${entry^^}"
            vq -o file=names.log -o 'format=$l' -o filter=9 --level "$entry" x
            expect_equal "--level ${entry^^} and $entry" "$(tail -n 2 names.log)" \
                "$level"$'\n'"$level"
            checked=$((checked + 1))
        done
    done <<<"$rows"
    expect_equal "names checked" "$checked" 18
    vq --syslog-priorities -o file=severities.log -o 'format=$l|$M' -o filter=9 \
        < <(printf '%s' "$input")
    expect_status 0 "--syslog-priorities"
    expect_equal "each syslog severity's level" "$(file_text severities.log)" \
        "$(printf '%s\n' "${expected[@]}")"
    expect_equal "severities checked" "${#expected[@]}" 16
}

case_save() {
    vq --config saved.cfg --save
    expect_status 0 "--save"
    local documented saved
    documented=$(table_rows "$docs/properties.md" "## The save" | cut -d'|' -f2 |
        sed -E 's/`//g; s/^ROOT\/log\/levels\/L0 to ROOT\/log\/levels\/L9$/L/' |
        sed 's/^ROOT/default/' | while read -r key; do
            if [[ $key == L ]]; then
                for level in 0 1 2 3 4 5 6 7 8 9; do echo "default/log/levels/L$level"; done
            else
                echo "$key"
            fi
        done | sort)
    saved=$(cut -d= -f1 saved.cfg | sort)
    expect_equal "the saved keys against the save table" "$saved" "$documented"
    expect_equal "18 keys" "$(wc -l <<<"$saved" | tr -d ' ')" 18
}

# The levels table's colours and event entries against what the module does: on POSIX the
# colour sequences on a terminal (a pseudo-terminal of script(1)); on Windows the type and id of
# each ReportEventW call, from Wine's trace of them.
case_levels() {
    local level name colour type id rows
    rows=$(table_rows "$docs/levels.md" "# Levels")
    if [[ $system == windows ]]; then
        local input=
        for level in 0 1 2 3 4 5 6 7 8 9; do input+="<$level>level $level"$'\n'; done
        WINEDEBUG=+eventlog,fixme+advapi vq -o filter=9 -o 'format=$l' < <(printf '%s' "$input")
        expect_status 0 "records to the event log"
        local reported
        reported=$(grep -Eo 'ReportEventW \([0-9A-F]+,0x[0-9a-f]+,0x[0-9a-f]+,0x[0-9a-f]+' <<<"$err" |
            cut -d, -f2,4)
        local expected=()
        while IFS='|' read -r level _ _ type id _; do
            type=${type##*(}
            expected+=("$(printf '0x%04x,0x%08x' "${type%)}" "$id")")
        done <<<"$rows"
        expect_equal "each level's event type and id against docs/levels.md" "$reported" \
            "$(printf '%s\n' "${expected[@]}")"
        return
    fi
    command -v script >/dev/null || skip "no script(1)"
    declare -A sequence=(["bright red"]=$'\e[91m' ["bright yellow"]=$'\e[93m' ["grey"]=$'\e[0m'
        ["bright cyan"]=$'\e[96m')
    while IFS='|' read -r level name colour _; do
        script -qec "$(printf '%q ' "${runner[@]}" "$vqlog_program" -o file=con -o coloring=1 \
            -o filter=9 -o format=line --level "$level" x)" /dev/null </dev/null >tty.out 2>&1
        expect_equal "the colour of level $level ($colour) on a terminal" \
            "$(head -c ${#sequence[$colour]} tty.out | od -An -c)" \
            "$(printf '%s' "${sequence[$colour]}" | od -An -c)"
    done <<<"$rows"
}

# README's quick start: each shell block, exactly as written but for the path of the scripts, in
# a directory of its own, and what it prints against the text block after it.
case_readme() {
    local readme=$VIDIV_SOURCE_DIR/README.md blocks=0 index
    awk -v dir="$work_dir" '
        /^## / { section = ($0 == "## Quick start") }
        !section { next }
        /^```sh$/ { name = dir "/block" ++count ".sh"; next }
        /^```text$/ { name = dir "/block" count ".txt"; next }
        /^```$/ { name = ""; next }
        name != "" { print > name }
    ' "$readme"
    for index in 1 2 3 4 5 6 7 8 9; do
        [[ -f block$index.sh ]] || break
        blocks=$((blocks + 1))
        sed -i "s|scripts/vqlog|$VIDIV_SOURCE_DIR/scripts/vqlog|g" "block$index.sh"
        bash "block$index.sh" >"block$index.out" 2>"block$index.err"
        status=$?
        err=$(<"block$index.err")
        expect_status 0 "README's block $index"
        expect_like "what README's block $index prints" "$(file_text "block$index.out")" \
            "$(file_text "block$index.txt")"
    done
    ((blocks >= 2)) || fail "README's quick start has $blocks shell blocks"
}

run_case

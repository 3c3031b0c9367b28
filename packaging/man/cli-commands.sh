#!/usr/bin/env bash
# Writes the COMMANDS section of quorvel-cli's manual page, as a help2man include file, from the
# program's own help: the commands that `quorvel-cli --help` lists, each with the usage line,
# summary and options of its `quorvel-cli COMMAND --help`. So the page names every command and
# option the program has, and nothing it has not.
#   cli-commands.sh QUORVEL_CLI OUTPUT
set -euo pipefail

cli=$1 out=$2

# Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"; }

# An option's syntax with the option names in bold and its value in italics.
syntax() {
    local word first=1
    for word in $1; do
        [ $first -eq 1 ] || printf ' '
        first=0
        if [[ $word == -*, ]]; then
            printf '\\fB%s\\fR,' "$(roff <<<"${word%,}")"
        elif [[ $word == -* ]]; then
            printf '\\fB%s\\fR' "$(roff <<<"$word")"
        else
            printf '\\fI%s\\fR' "$(roff <<<"$word")"
        fi
    done
    printf '\n'
}

commands=$("$cli" --help | sed -n '/^Commands:$/,/^$/{/^  [^ ]/s/^  \([^ ]*\).*/\1/p}')
[ -n "$commands" ] || { echo "cli-commands.sh: $cli --help lists no commands" >&2; exit 1; }

{
    echo "[COMMANDS]"
    for command in $commands; do
        help=$("$cli" "$command" --help)
        usage=$(sed -n '1s/^Usage: [^ ]* //p' <<<"$help")
        [ -n "$usage" ] || { echo "cli-commands.sh: '$command --help' has no usage line" >&2; exit 1; }
        echo ".TP"
        printf '\\fB%s\\fR%s\n' "$(roff <<<"$command")" "$(roff <<<"${usage#"$command"}")"
        sed -n 2p <<<"$help" | roff
        # Options: "  SYNTAX   DESCRIPTION", a description going on in lines indented further.
        options=$(sed -n '/^Options:$/,${/^Options:$/d;/^$/d;p}' <<<"$help")
        [ -n "$options" ] || continue
        echo ".RS"
        while IFS= read -r line; do
            if [[ $line =~ ^\ \ ([^ ].*[^ ])\ \ +([^ ].*)$ ]]; then
                echo ".TP"
                syntax "${BASH_REMATCH[1]}"
                roff <<<"${BASH_REMATCH[2]}"
            elif [[ $line =~ ^\ \ ([^ ]+)$ ]]; then
                echo ".TP"
                syntax "${BASH_REMATCH[1]}"
            else
                sed 's/^ *//' <<<"$line" | roff
            fi
        done <<<"$options"
        echo ".RE"
    done
} >"$out"

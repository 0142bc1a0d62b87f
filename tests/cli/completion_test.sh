#!/usr/bin/env bash
# The bash completion offers tolvane-cli's commands and, for each, the options
# its own --help lists, the ports for --port and the formats for --format.
# The CommN names it offers, and those the manual and the README name, are
# the ones the program has, as tolvane-cli --help says.
# Arguments: tolvane-cli, the completion script, then the documents that name CommN.
set -uo pipefail
cli=$1
source "$2"
shift 2
documents=("$@")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The words offered for a command line whose last word is being typed.
offered() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tolvane_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
    local got
    got=$(offered "$1")
    [[ $got == "$2" ]] || fail "'$1' offers '$got', not '$2'"
}

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' | sort | tr '\n' ' ')
[[ -n $commands ]] || fail "no commands in tolvane-cli --help"
expect "tolvane-cli " "$commands"
expect "tolvane-cli ex" "export "
expect "tolvane-cli export f.dat --format " "c csv json "
ports=$("$cli" --help | sed -n 's/.*Comm1 to Comm\([0-9]*\).*/\1/p' | head -n1)
[[ -n $ports ]] || fail "tolvane-cli --help names no last CommN"
expect "tolvane-cli erase --port Comm" "$(for n in $(seq 1 "${ports:-0}"); do printf 'Comm%d\n' "$n"; done | sort | tr '\n' ' ')"
for document in "${documents[@]}"; do
    while read -r last; do
        [[ $last == "$ports" ]] || fail "$document names Comm1 to Comm$last; the program has Comm1 to Comm$ports"
    done < <(grep -o 'Comm1 to Comm[0-9]*' "$document" | sed 's/.*Comm//')
    grep -q "Comm1 to Comm" "$document" || fail "$document no longer names the CommN range"
done
expect "tolvane-cli play 1" "1 10 11 12 13 14 15 "
expect "tolvane-cli help ex" "export "
expect "tolvane-cli erase -p Comm" "Comm1 Comm2 Comm3 Comm4 Comm5 Comm6 Comm7 Comm8 "

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/walk.dat" "$work/wave.json"
expect "tolvane-cli check $work/wa" "$work/walk.dat $work/wave.json "
expect "tolvane-cli --timeout 3 import $work/wav" "$work/wave.json "

for command in $commands; do
    wanted=$("$cli" "$command" --help | grep -o -- '^  \(-[a-z], \)\?--[a-z]*' | sed 's/^  //; s/,//' | tr ' ' '\n')
    wanted=$(printf '%s\n--help\n' "$wanted" | sed '/^$/d' | sort -u | tr '\n' ' ')
    expect "tolvane-cli $command -" "$wanted"
done
exit $failed

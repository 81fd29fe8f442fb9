#!/bin/sh
# Writes a man page from a program's own --help and --version, so the two never drift.
#   make-manpage.sh PROGRAM SECTION OUT
set -eu
program=$1
section=$2
out=$3
name=$(basename "$program")
help=$("$program" --help)
version=$("$program" --version | awk '{print $NF; exit}')

printf '%s\n' "$help" | awk -v name="$name" -v section="$section" -v version="$version" '
function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); sub(/^[.\047]/, "\\\\\\&&", s); return s }
BEGIN {
    printf ".TH %s %s \"\" \"%s %s\" \"Lanesmith\"\n", toupper(name), section, name, version
    state = "top"
}
NR == 1 && /^Usage:/ {
    sub(/^Usage: */, "")
    prog = $1; $1 = ""; sub(/^ */, "")
    synopsis = sprintf(".SH SYNOPSIS\n.B %s\n%s\n", esc(prog), esc($0))
    next
}
state == "top" && NF == 0 { next }
state == "top" && /^Options:/ {
    if (!described) printf ".SH NAME\n%s\n%s", esc(name), synopsis
    state = "options"; print ".SH OPTIONS"; next
}
state == "top" {
    if (!described) {
        summary = tolower(substr($0, 1, 1)) substr($0, 2); sub(/\.$/, "", summary)
        printf ".SH NAME\n%s \\- %s\n%s", esc(name), esc(summary), synopsis; described = 1
    } else {
        if (!headed) { print ".SH DESCRIPTION"; headed = 1 }
        print esc($0)
    }
    next
}
state == "options" && /^  -/ {
    line = $0; sub(/^  +/, "", line)
    split(line, parts, /  +/)
    desc = line; sub(/^[^ ]+( [^ ]+)*  +/, "", desc)
    if (desc == line) desc = ""
    printf ".TP\n.B %s\n%s\n", esc(parts[1]), esc(desc)
    deep = 0
    next
}
state == "options" && NF == 0 { state = "notes"; print ".SH NOTES"; next }
state == "options" {
    line = $0
    if (line ~ /^                       /) { print ".br"; deep = 1 }
    else if (deep) { print ".br"; deep = 0 }
    sub(/^ +/, "", line)
    print esc(line)
    next
}
state == "notes" && NF == 0 { print ".PP"; next }
state == "notes" { print esc($0) }
' > "$out"

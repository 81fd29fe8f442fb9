#!/bin/sh
# The web libraries' cache keeps the root in use and any newer one; older roots and failed
# builds' leftovers go; nothing goes while another build holds the cache's lock.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root() {  # root NAME AGE_MINUTES [unfinished]
  mkdir -p "$cache/web-libs-$1/prefix/lib"
  [ "${3:-}" = unfinished ] || touch -d "-$2 min" "$cache/web-libs-$1/done"
}
layout() {
  rm -rf "${cache:?}"/*
  root older 30
  root current 10
  root newer 1
  root broken 20 unfinished
  mkdir -p "$cache/web-libs-current.work/src"
  mkdir -p "$cache/node"
}
prune() {  # prune [COMMAND TO RUN IT UNDER...]
  "$@" bash -c '. "$1"; web_libs_prune "$2"' prune "$here/../../scripts/lib/web-libs-prune.sh" \
    "$cache/web-libs-current"
}
kept() { [ -e "$cache/$1" ] || fail "$1 was removed ($2)"; }
gone() { [ ! -e "$cache/$1" ] || fail "$1 was kept ($2)"; }

layout
prune
kept web-libs-current "the root in use"
kept web-libs-newer "built after the root in use"
kept node "not a web libraries root"
gone web-libs-older "built before the root in use"
gone web-libs-broken "a build that never finished"
gone web-libs-current.work "a failed build's work folder"

layout
prune flock "$cache/web-libs.lock"
for name in web-libs-older web-libs-broken web-libs-current.work; do
  kept "$name" "another build holds the lock"
done

layout
rm "$cache/web-libs-current/done"
prune
kept web-libs-older "the root in use is not built yet"
echo "web_libs_prune: all cases passed"

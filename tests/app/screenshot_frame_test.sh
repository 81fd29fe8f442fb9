#!/bin/sh
# The bot quits after its run, long before --frames: the line must name the last frame drawn.
set -eu
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$("$game" --autoplay 1 --seed 1 --data-dir "$tmp/data" --screenshot "$tmp/shot.png" \
      --frames 100000 --size 90x160 2>&1)
frame=$(echo "$out" | sed -n 's/^wrote .* (frame \([0-9]*\))$/\1/p')
[ -s "$tmp/shot.png" ] || { echo "$out"; echo "no screenshot"; exit 1; }
[ -n "$frame" ] && [ "$frame" -lt 99999 ] || { echo "$out"; echo "the line names frame $frame"; exit 1; }
echo "the bot's run ended at frame $frame"

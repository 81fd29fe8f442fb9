#!/bin/sh
# Instructions per busy headless frame (the auto-combo scene), counted by callgrind over
# FRAMES frames after the scene is set up and warm:
#   bench/count_instructions.sh build/bench/bench/drawn_frame_bench [FRAMES]
set -eu
program=$1
frames=${2:-200}
command -v valgrind >/dev/null || { echo "instructions per frame: skipped (no valgrind)"; exit 0; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
  "$program" --instructions "$frames" >/dev/null 2>&1
total=$(sed -n "s/^totals: *\([0-9]*\).*/\1/p" "$out" | head -n 1)
echo "instructions per busy headless frame: $((total / frames)) (target <= 40000)"

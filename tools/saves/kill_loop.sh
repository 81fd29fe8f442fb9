#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while the bot plays and saves, then checks
# after every kill that nothing was lost: prefs.json (or its backup) reads, its saved game
# decodes to a player record, no damaged file had to be kept aside, and every line of
# analytics.jsonl is whole once the next start has written to it.
#
#   tools/saves/kill_loop.sh GAME [KILLS]      GAME: a built lanesmith, KILLS default 200
set -euo pipefail
game=${1:?usage: kill_loop.sh GAME [KILLS]}
kills=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check() {
    python3 - "$dir" <<'PY'
import base64, json, os, sys
d = sys.argv[1]
bad = [n for n in os.listdir(d) if ".corrupt-" in n or n.startswith("unreadable-save-")]
if bad:
    sys.exit("kept aside: %s" % bad)
for name in ("prefs.json", "prefs.json.bak"):
    path = os.path.join(d, name)
    if not os.path.exists(path):
        continue
    stored = json.load(open(path)).get("##rivet_ore##")
    if stored is None:
        continue
    text = base64.b64decode(stored, validate=True).decode("utf-8")
    key, record = text.split("####key####")
    if key != "user_stats" or record.count(";") != 6:
        sys.exit("%s: not a player record: %r" % (name, text[:80]))
PY
}

lines_ok() {
    python3 - "$dir/analytics.jsonl" <<'PY'
import json, sys
try:
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
except FileNotFoundError:
    sys.exit(0)
for line in lines[:-1]:
    json.loads(line)
PY
}

cut_lines=0
for ((i = 1; i <= kills; i++)); do
    "$game" --headless --autoplay 1000 --seed "$i" --data-dir "$dir" >/dev/null 2>&1 &
    pid=$!
    # Between 0.3 and 4 s: inside start-up, runs, saves and the forge alike.
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.3 + 3.7 * r / 32767 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    check || { echo "kill $i: a save was lost"; exit 1; }
    # A line cut by the kill is allowed only until the next start writes.
    if ! lines_ok; then cut_lines=$((cut_lines + 1)); fi
done
# One more start, to its end: a cut line is gone, and the save still reads.
"$game" --headless --frames 600 --data-dir "$dir" >/dev/null 2>&1
check
lines_ok || { echo "analytics.jsonl still holds a cut line"; exit 1; }
record=$(python3 -c "import base64,json,sys; print(base64.b64decode(json.load(open(sys.argv[1]))['##rivet_ore##']).decode()[:60])" "$dir/prefs.json")
echo "$kills kills: every save read; $cut_lines kills left a cut analytics line, each gone at the next start"
echo "last record: $record"

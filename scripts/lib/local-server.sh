# Starts a lanesmith-server on SQLite in the game's data dir when nothing answers at the
# address the game is configured for, and stops it again. Sourced by scripts/play.
LOCAL_SERVER_PID=""

# The game's data dir from its arguments: --data-dir DIR, else the XDG default.
game_data_dir() {
  local previous=""
  for arg in "$@"; do
    if [ "$previous" = "--data-dir" ]; then echo "$arg"; return; fi
    previous="$arg"
  done
  echo "${XDG_DATA_HOME:-$HOME/.local/share}/lanesmith"
}

# start_local_server SERVER_BINARY CONFIG_JSON DATA_DIR
start_local_server() {
  local binary="$1" config="$2" data_dir="$3"
  local url host port
  url=$(sed -n 's/.*"domainURL"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' "$config")
  [[ "$url" =~ ^http://([^/:]+):([0-9]+)/?$ ]] || return 0
  host="${BASH_REMATCH[1]}" port="${BASH_REMATCH[2]}"
  # Only a server on this machine is ours to start.
  [[ "$host" == 127.* || "$host" == localhost ]] || return 0
  [ "$host" = localhost ] && host=127.0.0.1
  if (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; then return 0; fi
  mkdir -p "$data_dir"
  "$binary" --listen "$host:$port" --store "sqlite:$data_dir/server.db" \
    >>"$data_dir/server.log" 2>&1 &
  LOCAL_SERVER_PID=$!
  # A moment for it to listen, so that the game's first request finds it; the game itself
  # copes with a server that is not there.
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null && break
    kill -0 "$LOCAL_SERVER_PID" 2>/dev/null || break
    sleep 0.02
  done
  echo "Started a local game server on $host:$port (log: $data_dir/server.log)"
}

stop_local_server() {
  [ -n "$LOCAL_SERVER_PID" ] || return 0
  kill -TERM "$LOCAL_SERVER_PID" 2>/dev/null || true
  wait "$LOCAL_SERVER_PID" 2>/dev/null || true
  LOCAL_SERVER_PID=""
}

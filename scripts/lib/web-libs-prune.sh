# Keeps one set of the web build's SDL libraries in the cache (scripts/lib/web-libs.sh):
# once the root in use is built, the roots built before it (other keys: older sources,
# toolchain or recipe) go, and so do the leftovers of builds that failed. A root built
# after it (a checkout on a newer recipe) stays. While another checkout holds the cache's
# lock it is building: nothing goes then, the next run prunes.
# Sourced by scripts/web; `web_libs_prune ROOT` after ensure_web_libs.
web_libs_prune() {
  local keep="$1" cache old lock
  cache=$(dirname "$keep")
  [ -f "$keep/done" ] || return 0
  exec {lock}>"$cache/web-libs.lock"
  flock -n "$lock" || { exec {lock}>&-; return 0; }
  for old in "$cache"/web-libs-*; do
    [ "$old" != "$keep" ] || continue
    if [[ "$old" == *.work ]] || [ ! -f "$old/done" ] || [ "$old/done" -ot "$keep/done" ]; then
      rm -rf "$old"
    fi
  done
  exec {lock}>&-
}

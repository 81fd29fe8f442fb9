#!/bin/sh
# Installs the build into a temporary prefix, then runs the installed game headless from
# another folder: it must find its assets under PREFIX/share/lanesmith by itself.
set -eu
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
id=org.lanesmith.Lanesmith
for file in bin/lanesmith share/lanesmith/Datas/weapons.csv share/lanesmith/tuning.json \
    share/lanesmith/sprites/weapon_01.svg share/lanesmith/audio \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/64x64/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png share/icons/hicolor/512x512/apps/$id.png \
    share/icons/hicolor/scalable/apps/$id.svg share/man/man6/lanesmith.6.gz; do
  [ -e "$prefix/$file" ] || { echo "missing after install: $file"; fail=1; }
done
if [ -e "$build/server" ]; then
  for file in bin/lanesmith-server share/man/man8/lanesmith-server.8.gz lib/systemd/system/lanesmith-server.service; do
    [ -e "$prefix/$file" ] || { echo "missing after install: $file"; fail=1; }
  done
fi
[ $fail -eq 0 ] || exit 1

# Started by its bare name, as the desktop entry and a terminal start it, from a folder
# that has nothing to do with it.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$(PATH="$prefix/bin:$PATH" lanesmith --headless --frames 400 --data-dir "$tmp/data" 2>&1) || {
  echo "$out"; echo "the installed game failed"; exit 1; }
echo "$out" | grep -q "Assets: $prefix/share/lanesmith" || {
  echo "$out"; echo "the installed game did not read its installed assets"; exit 1; }
echo "$out" | grep -q "scene 1 loaded" || { echo "$out"; echo "the main scene never loaded"; exit 1; }

# Without its installed assets it stops and says where it looked: it never reads the
# source tree it was built from, which a player's machine does not have.
mv "$prefix/share/lanesmith" "$prefix/share/lanesmith.away"
status=0
out=$(PATH="$prefix/bin:$PATH" lanesmith --headless --frames 10 --data-dir "$tmp/data" 2>&1) || status=$?
if [ $status -ne 1 ] || echo "$out" | grep -q "Assets:"; then
  echo "$out"; echo "the installed game without its assets did not stop (status $status)"; exit 1
fi
echo "$out" | grep -q "no assets folder beside $prefix/bin/lanesmith" || {
  echo "$out"; echo "the installed game did not say where it looked"; exit 1; }
echo "installed game ran by its bare name from $tmp/elsewhere"

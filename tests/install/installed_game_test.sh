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

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$("$prefix/bin/lanesmith" --headless --frames 400 --data-dir "$tmp/data" 2>&1) || {
  echo "$out"; echo "the installed game failed"; exit 1; }
echo "$out" | grep -q "Assets: $prefix/share/lanesmith" || {
  echo "$out"; echo "the installed game did not read its installed assets"; exit 1; }
echo "$out" | grep -q "scene 1 loaded" || { echo "$out"; echo "the main scene never loaded"; exit 1; }
echo "installed game ran from $tmp/elsewhere"

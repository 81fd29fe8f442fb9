#!/bin/sh
# Builds the Debian package from the build tree and checks what a user's machine gets:
# every file in place, library dependencies found, the version the game prints, and the
# desktop entry and AppStream file accepted by their validators.
set -eu
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||' > "$tmp/files"

fail=0
id=org.lanesmith.Lanesmith
for file in usr/bin/lanesmith usr/share/lanesmith/Datas/maps.csv usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml usr/share/icons/hicolor/512x512/apps/$id.png \
    usr/share/man/man6/lanesmith.6.gz usr/share/doc/lanesmith/copyright \
    usr/share/doc/lanesmith/changelog.gz; do
  grep -qx "$file" "$tmp/files" || { echo "the package lacks $file"; fail=1; }
done
if [ -e "$build/server" ]; then
  for file in usr/bin/lanesmith-server usr/lib/systemd/system/lanesmith-server.service; do
    grep -qx "$file" "$tmp/files" || { echo "the package lacks $file"; fail=1; }
  done
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer libcurl fonts-dejavu-core; do
  echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib: $depends"; fail=1; }
done

version=$(dpkg-deb -f "$deb" Version)
printed=$("$build/src/app/lanesmith" --version)
[ "$printed" = "lanesmith $version" ] || { echo "the game says \"$printed\", the package $version"; fail=1; }

dpkg-deb -x "$deb" "$tmp/root"
desktop-file-validate "$tmp/root/usr/share/applications/$id.desktop" || fail=1
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/$id.metainfo.xml" || fail=1

logged=$(gzip -dc "$tmp/root/usr/share/doc/lanesmith/changelog.gz" | sed -n '1s/^lanesmith (\([^)]*\)).*/\1/p')
[ "$logged" = "$version" ] || { echo "the changelog's last entry is $logged, the package $version"; fail=1; }

# The package's game in a fresh root, started by its bare name from another folder, as the
# desktop entry starts it: it finds the assets it came with.
mkdir "$tmp/elsewhere"
out=$(cd "$tmp/elsewhere" && PATH="$tmp/root/usr/bin:$PATH" lanesmith --headless --frames 200 \
  --data-dir "$tmp/data" 2>&1) || { echo "$out"; echo "the packaged game failed"; fail=1; }
echo "$out" | grep -q "Assets: $tmp/root/usr/share/lanesmith" || {
  echo "$out"; echo "the packaged game did not read the assets it came with"; fail=1; }
exit $fail

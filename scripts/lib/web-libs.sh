# The SDL libraries of the web build: SDL2, FreeType, SDL2_ttf, SDL2_image and SDL2_mixer
# compiled to WebAssembly from Debian's source packages, as static libraries in one install
# root. Emscripten's own ports download from the internet, which the build cannot rely on.
# The root is cached outside the checkout, keyed by the source versions, the toolchain and
# this file, so a second checkout or a fresh clone on the same machine builds them never.
# Sourced by scripts/web; `ensure_web_libs` sets WEB_LIBS_PREFIX.

WEB_LIBS_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/lanesmith"
WEB_LIBS_SOURCES=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer)

# Debian's emscripten runs its post-link optimiser on node with Debian's acorn.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

web_libs_sudo() { [ "$(id -u)" -eq 0 ] || echo sudo; }

# apt-get source needs deb-src entries; they are added beside the deb entries, once.
web_libs_ensure_deb_src() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' && return 0
  local sudo file
  sudo=$(web_libs_sudo)
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [[ "$file" != */lanesmith-* ]] || continue
    grep -q '^Types: deb$' "$file" && grep -q 'debian.org' "$file" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$file" |
      $sudo tee "/etc/apt/sources.list.d/lanesmith-src-$(basename "$file")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian.org' /etc/apt/sources.list; then
    sed -n 's/^deb \(.*debian.org.*\)$/deb-src \1/p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/lanesmith-src.list >/dev/null
  fi
  $sudo apt-get update -qq -o DPkg::Lock::Timeout=600
}

# The version apt-get source would fetch: the highest one listed.
web_libs_source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/{ print $2 }' |
    sort -V | tail -1
}

web_libs_key() {
  local versions="" toolchain
  for package in "${WEB_LIBS_SOURCES[@]}"; do
    versions+="$package=$(web_libs_source_version "$package");"
  done
  toolchain=$(emcc --version 2>/dev/null | head -1)
  printf '%s\n%s\n' "$versions" "$toolchain" | cat - "${BASH_SOURCE[0]}" | sha256sum | cut -c1-16
}

# web_libs_cmake SOURCE_DIR BUILD_DIR PREFIX [CMAKE ARGS...]
web_libs_cmake() {
  local source="$1" build="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$(jobs_count)" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
      echo "Building $(basename "$source") for the web failed; the end of $build.log:" >&2
      tail -30 "$build.log" >&2
      return 1
    }
}

web_libs_build() {
  local prefix="$1" work="$2"
  rm -rf "$work" && mkdir -p "$work/src" "$work/build"
  (cd "$work/src" && apt-get source -qq "${WEB_LIBS_SOURCES[@]}" >"$work/fetch.log" 2>&1) || {
    echo "apt-get source failed:" >&2; tail -20 "$work/fetch.log" >&2; return 1
  }
  local dir
  dir() { find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
  local off_image=() off_mixer=()
  for format in AVIF BMP GIF JPG JXL LBM PCX PNG PNM QOI TGA TIF WEBP XCF XPM XV; do
    off_image+=("-DSDL2IMAGE_$format=OFF")
  done
  for format in CMD FLAC GME MOD MIDI MP3 OPUS; do
    off_mixer+=("-DSDL2MIXER_$format=OFF")
  done
  # The sprites are SVG, read by nanosvg; stb would read PNG, which the web build never
  # loads. No threads: a page with threads needs cross-origin isolation on every host.
  web_libs_cmake "$(dir libsdl2)" "$work/build/sdl2" "$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF &&
  web_libs_cmake "$(dir freetype)" "$work/build/freetype" "$prefix" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &&
  web_libs_cmake "$(dir libsdl2-ttf)" "$work/build/ttf" "$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF &&
  web_libs_cmake "$(dir libsdl2-image)" "$work/build/image" "$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    "${off_image[@]}" &&
  web_libs_cmake "$(dir libsdl2-mixer)" "$work/build/mixer" "$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_SAMPLES=OFF "${off_mixer[@]}"
}

ensure_web_libs() {
  ensure_deps emscripten dpkg-dev
  web_libs_ensure_deb_src
  local key root
  key=$(web_libs_key)
  root="$WEB_LIBS_CACHE/web-libs-$key"
  WEB_LIBS_PREFIX="$root/prefix"
  [ -f "$root/done" ] && return 0
  mkdir -p "$WEB_LIBS_CACHE"
  # Two checkouts building at once: the second waits and takes the first one's result.
  exec {lock}>"$WEB_LIBS_CACHE/web-libs.lock"
  flock "$lock"
  if [ ! -f "$root/done" ]; then
    echo "Building the SDL libraries for the web once (cached in $root) ..."
    local started=$SECONDS
    rm -rf "$root"
    web_libs_build "$WEB_LIBS_PREFIX" "$root.work" || { flock -u "$lock"; return 1; }
    rm -rf "$root.work"
    echo "Built them in $((SECONDS - started)) s."
    touch "$root/done"
  fi
  flock -u "$lock"
}

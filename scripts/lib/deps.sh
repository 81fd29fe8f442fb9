# Installs the Debian packages the game needs to build, run and test, when missing.
LANESMITH_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev xvfb
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
  libboost-dev libsodium-dev libhiredis-dev redis-server zlib1g-dev nginx openssl
  desktop-file-utils appstream dpkg-dev
)

ensure_deps() {
  local missing=()
  for pkg in "${LANESMITH_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# LANESMITH_JOBS caps the build and test parallelism (several checkouts building at once).
jobs_count() { echo "${LANESMITH_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

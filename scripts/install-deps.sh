#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzzer and the benchmarks need.
# Quiet and quick when everything is there already.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev libgl-dev
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  python3 time fonts-dejavu-core
  desktop-file-utils xdg-utils libfile-mimeinfo-perl shared-mime-info
  libxxhash-dev
)
case "${1:-}" in
  --gui-tools) packages+=(xvfb imagemagick) ;;
  --bench) packages+=(nodejs) ;; # the benchmark's peer reads the same data with JSON.parse
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs the Debian 12 packages Clanwood builds and runs with, skipping the
# ones already there. apt-get as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbullet-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev libstb-dev
  libsdl2-dev libimgui-dev libgl-dev libgl1-mesa-dri fonts-dejavu-core fonts-font-awesome
  libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  gnuplot-nox
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(clang clang-format clang-tidy)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages Haul builds and tests with. Safe to run again.
set -euo pipefail
PKGS=(build-essential cmake pkg-config
      libsdl2-dev libepoxy-dev libglm-dev libbullet-dev nlohmann-json3-dev
      zlib1g-dev libsqlite3-dev libstb-dev fonts-dejavu-core libfmt-dev libcli11-dev
      vorbis-tools fonttools
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool libgl1-mesa-dri mesa-utils python3
      desktop-file-utils appstream
      clang-format clang-tidy)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the .deb and installs it into a fresh Debian 12 (bookworm) root made by debootstrap,
# then plays a level there headless from the installed files. Needs root (chroot, mounts).
#   bash scripts/check-deb.sh           the package lands in build-deb/
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check-deb: run as root (it makes a chroot)" >&2; exit 1; }
bash scripts/deps.sh
command -v debootstrap >/dev/null || { apt-get update -qq; apt-get install -y -qq debootstrap; }

cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAUL_TESTS=OFF -DHAUL_BENCH=OFF >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && rm -f haul_*.deb && cpack >/dev/null)
deb=$(ls build-deb/haul_*.deb)
echo "check-deb: built $deb"

# The bare system is made once and copied for every check, so each install starts clean.
base=build-deb/bookworm-base
if [ ! -f "$base/.complete" ]; then
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian >build-deb/debootstrap.log 2>&1 \
    || { tail -20 build-deb/debootstrap.log >&2; exit 1; }
  touch "$base/.complete"
fi
root=build-deb/root
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT

chroot "$root" /bin/bash -euo pipefail -c '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/haul_*.deb >/tmp/apt.log 2>&1 || { tail -20 /tmp/apt.log; exit 1; }
  haul --version
  cd /
  timeout 300 haul --headless --autoplay --levels 1 --data-dir /tmp/save --report /tmp/report.json 2>/tmp/haul.log \
    || { tail -20 /tmp/haul.log; exit 1; }
  grep -q "\"outcome\": \"complete\"" /tmp/report.json
  echo "check-deb: the installed game played level 1 in a clean bookworm root"
  # In a window too: SDL and libepoxy are opened only then, so only this shows the package
  # brings them.
  apt-get install -y -qq xvfb xauth >/tmp/apt-x.log 2>&1 || { tail -20 /tmp/apt-x.log; exit 1; }
  SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s "-screen 0 540x960x24" haul --autoplay --levels 1 \
    --width 540 --height 960 --data-dir /tmp/save-window --report /tmp/report-window.json 2>/tmp/haul-window.log \
    || { tail -20 /tmp/haul-window.log; exit 1; }
  grep -q "\"outcome\": \"complete\"" /tmp/report-window.json
  echo "check-deb: the installed game played level 1 in a window in a clean bookworm root"
'

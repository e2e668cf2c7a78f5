#!/usr/bin/env bash
# Installs the build into a throw-away prefix, moves that prefix, and plays a level from the
# moved install in an unrelated folder: the game must find its content relative to its binary.
#   check_install.sh <build dir>
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/prefix"
p=$tmp/prefix
fail() { echo "install check: $*" >&2; exit 1; }

for f in bin/haul share/haul/assets/ProjectSettings.json share/haul/assets/sounds/MusicMain.ogg \
         share/applications/io.haul.Haul.desktop share/metainfo/io.haul.Haul.metainfo.xml \
         share/icons/hicolor/256x256/apps/io.haul.Haul.png share/man/man6/haul.6; do
  [ -s "$p/$f" ] || fail "$f is missing from the install"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$p/share/applications/io.haul.Haul.desktop" || fail "desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$p/share/metainfo/io.haul.Haul.metainfo.xml" >/dev/null \
    || fail "AppStream metadata does not validate"
fi

version=$("$p/bin/haul" --version)
[[ $version =~ ^haul\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"

cd "$tmp"
export XDG_DATA_HOME=$tmp/data
unset HAUL_ASSETS
timeout 300 "$p/bin/haul" --headless --autoplay --levels 1 --report "$tmp/report.json" >/dev/null 2>"$tmp/log" \
  || { cat "$tmp/log" >&2; fail "the installed game did not play a level"; }
grep -q "\"outcome\": \"complete\"" "$tmp/report.json" || fail "the installed game did not complete the level"

# The content read is the installed one, not the source tree's: break the installed start scene.
echo '{' > "$p/share/haul/assets/scenes/Main.json"
set +e
timeout 60 "$p/bin/haul" --headless --autoplay --levels 1 >/dev/null 2>"$tmp/log"
code=$?
set -e
[ "$code" -eq 2 ] || fail "a broken installed scene exited $code, not 2"
grep -q "$p/share/haul/assets/scenes/Main.json" "$tmp/log" || fail "the error did not name the installed scene"
echo "install check: passed"

#!/usr/bin/env bash
# Installs the toolchain of the web build (Debian's emscripten) and builds the libraries it links
# (SDL2, Bullet, zlib, SQLite) to WebAssembly from Debian's own source packages, once, into
# build-web/deps/. Header-only libraries (GLM, nlohmann-json, stb, fmt, CLI11) come from the
# Debian headers. Safe to run again: finished libraries are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build-web/deps
PREFIX=$DEPS/prefix
SRC=$DEPS/src
JOBS=${HAUL_JOBS:-$(nproc)}

# The header-only libraries and the font are the desktop's packages.
bash scripts/deps.sh
PKGS=(emscripten dpkg-dev tcl chromium binaryen brotli nginx libnginx-mod-http-brotli-static)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export NODE_PATH=/usr/share/nodejs  # where Debian's emcc finds its JavaScript tools
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
[ -f "$PREFIX/.complete" ] && exit 0

# Source packages of the release this machine runs.
. /etc/os-release
SRCLIST=/etc/apt/sources.list.d/haul-deb-src.sources
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  $SUDO tee "$SRCLIST" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: ${VERSION_CODENAME} ${VERSION_CODENAME}-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq
fi

mkdir -p "$SRC" "$PREFIX/include" "$PREFIX/lib"
cd "$SRC"
for pkg in libsdl2 bullet zlib sqlite3; do
  if ! ls -d "$pkg"-*/ >/dev/null 2>&1; then
    apt-get source -qq "$pkg" 2>&1 | grep -v 'unsandboxed' || true
  fi
done
sdl_src=$(ls -d "$SRC"/libsdl2-*/ | head -1)
bullet_src=$(ls -d "$SRC"/bullet-*/ | head -1)
zlib_src=$(ls -d "$SRC"/zlib-*/ | head -1)
sqlite_src=$(ls -d "$SRC"/sqlite3-*/ | head -1)

emcm() { emcmake cmake -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@" >/dev/null; }

echo "web deps: zlib"
# Its few sources compile directly (its CMake file wants Windows resources the Debian source drops).
mkdir -p "$DEPS/build/zlib"
[ -f "$zlib_src/zconf.h" ] || cp "$zlib_src/zconf.h.in" "$zlib_src/zconf.h"
objs=()
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  emcc -O2 -c "$zlib_src/$c.c" -o "$DEPS/build/zlib/$c.o" -I"$zlib_src" -DZ_HAVE_UNISTD_H
  objs+=("$DEPS/build/zlib/$c.o")
done
emar rcs "$PREFIX/lib/libz.a" "${objs[@]}"
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$PREFIX/include/"

echo "web deps: SDL2"
emcm -S "$sdl_src" -B "$DEPS/build/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake --build "$DEPS/build/sdl2" -j"$JOBS" >/dev/null
cmake --install "$DEPS/build/sdl2" >/dev/null

echo "web deps: Bullet"
emcm -S "$bullet_src" -B "$DEPS/build/bullet" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON
cmake --build "$DEPS/build/bullet" -j"$JOBS" --target BulletDynamics BulletCollision LinearMath >/dev/null
for lib in BulletDynamics BulletCollision LinearMath; do
  cp "$(find "$DEPS/build/bullet/src" -name "lib$lib.a" | head -1)" "$PREFIX/lib/"
done
mkdir -p "$PREFIX/include/bullet"
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)

echo "web deps: SQLite"
# The amalgamation is generated from the source tree by its own makefile (tclsh), then compiled
# with emcc for a single-threaded program without loadable extensions.
if [ ! -f "$DEPS/build/sqlite/sqlite3.c" ]; then
  mkdir -p "$DEPS/build/sqlite"
  (cd "$DEPS/build/sqlite" && "$sqlite_src/configure" --disable-tcl >/dev/null && make -j"$JOBS" sqlite3.c >/dev/null)
fi
emcc -O2 -c "$DEPS/build/sqlite/sqlite3.c" -o "$DEPS/build/sqlite/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DISABLE_LFS -DSQLITE_DEFAULT_MEMSTATUS=0
emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/build/sqlite/sqlite3.o"
cp "$DEPS/build/sqlite/sqlite3.h" "$PREFIX/include/"

# Header-only libraries, seen through their own folders so the host's other headers stay out.
for d in glm nlohmann CLI fmt stb; do ln -sfn "/usr/include/$d" "$PREFIX/include/$d"; done
touch "$PREFIX/.complete"
echo "web deps: done in $PREFIX"

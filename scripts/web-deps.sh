#!/usr/bin/env bash
# Installs what the web build needs from Debian's packages and builds the
# libraries the game links (Bullet, SQLite, Dear ImGui) with emcc from Debian's
# source packages into build-web/deps. Safe to run again: finished steps are
# skipped. With --browser it also installs chromium, for the browser test.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$root/build-web/deps"
src="$deps/src"
prefix="$deps/prefix"
jobs="${CLANWOOD_WEB_JOBS:-4}"
export NODE_PATH=/usr/share/nodejs

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

packages=(emscripten tcl dpkg-dev cmake nlohmann-json3-dev libglm-dev
  fonts-dejavu-core fonts-font-awesome python3)
if [ "${1:-}" = --browser ]; then packages+=(chromium); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source packages come from the archive the machine already installs from.
sources_file=/etc/apt/sources.list.d/clanwood-web-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  origin=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | awk '{print $2}')
  origin="${origin:-http://deb.debian.org/debian}"
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$origin" "$suite" | "${sudo[@]}" tee "$sources_file" >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 \
    install -y -q --no-install-recommends "${missing[@]}"
fi

mkdir -p "$src" "$prefix/include" "$prefix/lib"

# Bullet: the three libraries the physics layer links.
if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  bullet_src=$(cd "$src" && ls -d "$src"/bullet-*/ | head -1) || true
  [ -n "$bullet_src" ] || { (cd "$src" && apt-get source -q bullet); bullet_src=$(ls -d "$src"/bullet-*/ | head -1); }
  emcmake cmake -S "$bullet_src" -B "$deps/bullet-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF >/dev/null
  cmake --build "$deps/bullet-build" -j"$jobs" --target BulletDynamics BulletCollision LinearMath
  for l in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$deps/bullet-build" -name "lib$l.a" | head -1)" "$prefix/lib/"
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi

# SQLite: the amalgamation, made from the source package with Debian's tcl.
if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  sqlite_src=$(ls -d "$src"/sqlite3-*/ 2>/dev/null | head -1) || true
  [ -n "$sqlite_src" ] || { (cd "$src" && apt-get source -q sqlite3); sqlite_src=$(ls -d "$src"/sqlite3-*/ | head -1); }
  mkdir -p "$deps/sqlite-build"
  if [ ! -f "$deps/sqlite-build/sqlite3.c" ]; then
    (cd "$deps/sqlite-build" && "$sqlite_src/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  fi
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_WAL_SYNCHRONOUS=1 \
    -c "$deps/sqlite-build/sqlite3.c" -o "$deps/sqlite-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite-build/sqlite3.o"
  cp "$deps/sqlite-build/sqlite3.h" "$prefix/include/"
fi

# Dear ImGui: the core and the OpenGL3 back end (WebGL2 through GLES3).
if [ ! -f "$prefix/lib/libimgui.a" ]; then
  imgui_src=$(ls -d "$src"/imgui-*/ 2>/dev/null | head -1) || true
  [ -n "$imgui_src" ] || { (cd "$src" && apt-get source -q imgui); imgui_src=$(ls -d "$src"/imgui-*/ | head -1); }
  mkdir -p "$deps/imgui-build" "$prefix/include/imgui"
  objs=()
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
    backends/imgui_impl_opengl3.cpp; do
    o="$deps/imgui-build/$(basename "$f" .cpp).o"
    em++ -O2 -std=c++17 -I"$imgui_src" -DIMGUI_IMPL_OPENGL_ES3 -c "$imgui_src/$f" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
fi
# The headers as the desktop's package lays them out (backends/ beside the core's).
imgui_src=$(ls -d "$src"/imgui-*/ | head -1)
mkdir -p "$prefix/include/imgui/backends"
cp "$imgui_src"/*.h "$prefix/include/imgui/"
cp "$imgui_src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
# Header-only libraries as installed, and the package descriptions the build
# finds them by.
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/share/cmake/nlohmann_json"
for d in nlohmann glm; do
  [ -d "$prefix/include/$d" ] || cp -r "/usr/include/$d" "$prefix/include/"
done
cat >"$prefix/lib/pkgconfig/bullet.pc" <<PC
prefix=$prefix
Name: bullet
Description: Bullet physics built with emcc
Version: 3.24
Cflags: -I\${prefix}/include/bullet
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
PC
cat >"$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<CFG
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
CFG
printf 'set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n' \
  >"$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake"
echo "web libraries ready in $prefix"

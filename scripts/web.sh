#!/usr/bin/env bash
# Builds the web version of Clanwood into build-web/site and serves it on
# 127.0.0.1 with a plain static server. Installs what it needs from Debian's
# packages first (scripts/web-deps.sh).
#   bash scripts/web.sh              build, then serve on 127.0.0.1:8080
#   bash scripts/web.sh --port N     serve on port N
#   bash scripts/web.sh --bind ADDR  serve on ADDR (0.0.0.0: every network the machine is on)
#   bash scripts/web.sh --build-only build without serving
#   bash scripts/web.sh --with-browser  also install chromium (with any of the above)
#   bash scripts/web.sh --check      build, run the game headless under node and
#                                    compare its store with the native one's
#   bash scripts/web.sh --test       build, then play it in headless chromium
#                                    (tests/web/audio_test.py, browser_test.py, then the
#                                    page as an installed app: tests/web/app_test.py;
#                                    installs chromium)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port=8080
bind=127.0.0.1
mode=serve
browser=0 # install chromium too (the test does)
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --bind) bind="${2:?--bind needs an address}"; shift 2 ;;
    --test) mode=test; shift ;;
    --with-browser) browser=1; shift ;;
    --build-only) mode=build; shift ;;
    --check) mode=check; shift ;;
    *) echo "web.sh: unknown argument \"$1\"" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port takes a number, not \"$port\"" >&2; exit 2 ;; esac

export NODE_PATH=/usr/share/nodejs
if [ "$mode" = test ] || [ $browser -eq 1 ]; then
  bash "$root/scripts/web-deps.sh" --browser
else
  bash "$root/scripts/web-deps.sh"
fi

build="$root/build-web/game"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/web-toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_TESTS=OFF -DCLANWOOD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${CLANWOOD_WEB_JOBS:-$(nproc)}" --target clanwood

# The home-screen icons are drawn by a native tool from the game's own shapes.
native_build="$root/build-web/native"
build_native() {
  bash "$root/scripts/install-deps.sh" >/dev/null
  cmake -S "$root" -B "$native_build" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_WINDOW=OFF \
    -DCLANWOOD_TESTS=OFF -DCLANWOOD_BENCH=OFF >/dev/null
  cmake --build "$native_build" -j"${CLANWOOD_WEB_JOBS:-$(nproc)}" --target "$@"
}
build_native clanwood_icons

site="$root/build-web/site"
rm -rf "$site"
mkdir -p "$site"
cp "$root/platform/web/index.html" "$root/platform/web/app.js" "$root/platform/web/manifest.webmanifest" \
  "$build/app/clanwood.js" "$build/app/clanwood.wasm" "$build/app/clanwood.data" "$site/"
"$native_build/app/clanwood_icons" "$site" >/dev/null
# The service worker caches this build under its content hash and checks each file against its own.
python3 "$root/scripts/web_site.py" "$site" "$root/platform/web/sw.js" >/dev/null
echo "web build $(cat "$site/build.txt") ready in $site"

case "$mode" in
  build) ;;
  check)
    # Node's own fetch cannot read the module's local file; its file reader can.
    frames=600 seed=7
    web=$(cd "$build/app" && node --no-experimental-fetch clanwood.js --headless --frames $frames \
      --seed $seed --dump-store 2>/dev/null | grep -v '^info:')
    build_native clanwood
    data=$(mktemp -d)
    native=$("$native_build/app/clanwood" --headless --frames $frames --seed $seed --data-dir "$data" \
      --dump-store 2>/dev/null | grep -v '^info:')
    rm -rf "$data"
    if [ "$web" = "$native" ] && [ -n "$web" ]; then
      echo "web check: the WebAssembly run's store matches the native run's ($frames frames, seed $seed)"
    else
      echo "web check: the WebAssembly run's store differs from the native run's" >&2
      diff <(echo "$native") <(echo "$web") >&2 || true
      exit 1
    fi
    ;;
  test)
    python3 "$root/tests/web/devtools_test.py"
    python3 "$root/tests/web/audio_test.py" --site "$site"
    python3 "$root/tests/web/browser_test.py" --site "$site" \
      --screenshot "$root/build-web/browser_test.png" --json "$root/build-web/browser_test.json"
    exec python3 "$root/tests/web/app_test.py" --site "$site" --out "$root/build-web/app_test" \
      --json "$root/build-web/app_test.json"
    ;;
  serve)
    echo "serving on http://$bind:$port/ (Ctrl-C stops)"
    if [ "$bind" != 127.0.0.1 ]; then
      # Python's server listens on IPv4 only.
      for address in $(hostname -I 2>/dev/null); do
        case "$address" in *:*) ;; *) echo "  from a phone on the same network: http://$address:$port/" ;; esac
      done
    fi
    exec python3 -m http.server "$port" --bind "$bind" --directory "$site"
    ;;
esac

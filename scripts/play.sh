#!/usr/bin/env bash
# Installs what is missing, builds Clanwood (Release) and starts the game.
# Extra arguments go to the game (for example --headless --frames 600).
# The build shows as one progress line; when it fails, its whole log is shown.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
log="$(mktemp "${TMPDIR:-/tmp}/clanwood-build.XXXXXX")"
trap 'rm -f "$log"' EXIT

# Prints "building: [ 42%] ..." over one line while the build runs.
show_progress() {
  local line shown
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      shown="${line:0:$(( ${COLUMNS:-80} - 12 ))}"
      [ -t 1 ] && printf '\r\033[Kbuilding: %s' "$shown"
    fi
  done
  [ -t 1 ] && printf '\r\033[K'
  return 0
}

if ! cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_TESTS=OFF \
  -DCLANWOOD_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: configuring the build failed (log above)" >&2
  exit 1
fi
[ -t 1 ] || echo "building Clanwood (Release)..."
set +e
cmake --build "$root/build-release" -j"$(nproc)" 2>&1 | show_progress
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  cat "$log" >&2
  echo "play.sh: the build failed (log above)" >&2
  exit "$status"
fi
echo "built; starting the game (Escape or closing the window quits)"
exec "$root/build-release/app/clanwood" "$@"

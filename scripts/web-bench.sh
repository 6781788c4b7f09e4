#!/usr/bin/env bash
# Measures the web build against the native one on this machine: the bot's
# game in headless chromium and natively (wall time per simulated frame), the
# compressed download, and page load to the game scene. Builds both first.
#   bash scripts/web-bench.sh [--seed N] [--json PATH]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/web.sh" --build-only --with-browser
native="$root/build-web/native"
cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_WINDOW=OFF -DCLANWOOD_TESTS=OFF \
  -DCLANWOOD_BENCH=OFF >/dev/null
cmake --build "$native" -j"$(nproc)" --target clanwood >/dev/null
exec python3 "$root/bench/web/browser_bench.py" --site "$root/build-web/site" --native "$native/app/clanwood" "$@"

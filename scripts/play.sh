#!/usr/bin/env bash
# Installs what is missing, builds Clanwood (Release) and starts the game.
# Extra arguments go to the game (for example --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_TESTS=OFF -DCLANWOOD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)"
exec "$root/build-release/app/clanwood" "$@"

#!/usr/bin/env bash
# Builds Release and prints the game scene's window frame time at 1x and 10x
# content, with the draw calls per frame, in a 540x960 window under Xvfb
# (software GL unless a display with a GPU is given). Arguments: frames per
# run (600) and runs per content (3; the best is shown).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-rel"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_render_frame >/dev/null
xvfb-run -a -s "-screen 0 540x960x24" "$build/bench/bench_render_frame" "${1:-600}" "${2:-3}"

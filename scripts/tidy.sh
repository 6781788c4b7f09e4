#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over the project's own sources
# (platform, framework, game, app; not the tests, benchmarks or libraries),
# in parallel, using the compile commands of a configured build (the Release
# build build-release/ by default). A finding fails the run.
#   bash scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-release}"
[ -f "$build/compile_commands.json" ] ||
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
run-clang-tidy -quiet -j "$(nproc)" -p "$build" "$root/(platform|framework|game|app)/.*\.cpp$"

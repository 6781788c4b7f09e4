#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over the project's sources (not the
# tests), using the compile commands of a configured build (build-test/ by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-test}"
[ -f "$build/compile_commands.json" ] || cmake -S "$root" -B "$build" >/dev/null
run-clang-tidy -quiet -p "$build" "$root/(platform|framework|game|app)/.*\.cpp$"

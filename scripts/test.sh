#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds Clanwood with
# AddressSanitizer and UBSan and runs every test (the window test under Xvfb),
# then builds Release with warnings as errors and runs every test again, plays
# a balance run of four seeds with that build, checks the include order of
# game/'s folders and runs clang-tidy over the Release build's sources, and
# last builds the web version and plays it in headless chromium (installing
# emscripten and chromium).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests
bash "$root/scripts/format.sh" --check
bash "$root/scripts/check-includes.sh"

build="$root/build-test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCLANWOOD_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

release="$root/build-test-release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DCLANWOOD_WERROR=ON >/dev/null
cmake --build "$release" -j"$(nproc)"
ctest --test-dir "$release" --output-on-failure -j"$(nproc)"
# The balance run on a few seeds, with the Release game.
bash "$root/scripts/balance.sh" 4 --game "$release/app/clanwood" --out "$release/balance"
bash "$root/scripts/tidy.sh" "$release"

bash "$root/scripts/web.sh" --test

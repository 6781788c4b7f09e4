#!/usr/bin/env bash
# Runs the libFuzzer targets (scene loader, settings loader, input scripts)
# for longer than the smoke runs in the tests, with coverage inside the
# libraries. Built with clang in build-fuzz/; each target keeps its corpus in
# build-fuzz/tests/fuzz/corpus_<target>/ (seeded from the real files), and a
# crashing input is written to the current folder as crash-<hash>.
#
#   bash scripts/fuzz.sh [seconds per target] [target ...]
#   bash scripts/fuzz.sh 600 settings_loader_fuzz
#
# Replay one input: build-fuzz/tests/fuzz/<target> crash-<hash>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-300}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_loader_fuzz settings_loader_fuzz input_script_fuzz)
bash "$root/scripts/install-deps.sh" --tests
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLANWOOD_FUZZ=ON \
  -DCLANWOOD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  echo "== $t for ${seconds}s"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    "$build/tests/fuzz/corpus_$t"
done

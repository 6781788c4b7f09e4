#!/usr/bin/env bash
# Balance runs: plays seeds 1..N with the bot headless, J games at a time, each
# on an empty data folder, and gathers their milestones into DIR/balance.csv
# (one row per seed) and DIR/balance.html (the distributions of the
# tutorial's end and of the victory, the slowest step, drawn with gnuplot).
#   bash scripts/balance.sh N [--jobs J] [--out DIR] [--game PATH] [--limit MINUTES]
# J defaults to the number of cores, DIR to balance-out, PATH to the Release
# build's game, MINUTES (the game time each seed has to win) to 60.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() { echo "usage: balance.sh N [--jobs J] [--out DIR] [--game PATH] [--limit MINUTES]" >&2; exit 2; }
count="" jobs="$(nproc)" out="balance-out" game="$root/build-release/app/clanwood" limit=60
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="${2:?}"; shift 2 ;;
    --out) out="${2:?}"; shift 2 ;;
    --game) game="${2:?}"; shift 2 ;;
    --limit) limit="${2:?}"; shift 2 ;;
    -h|--help) usage ;;
    *) [ -z "$count" ] || usage; count="$1"; shift ;;
  esac
done
[[ "$count" =~ ^[1-9][0-9]*$ ]] || { echo "balance.sh: N must be a positive whole number, not \"$count\"" >&2; usage; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "balance.sh: --jobs must be a positive whole number, not \"$jobs\"" >&2; exit 2; }
[[ "$limit" =~ ^[1-9][0-9]*$ ]] || { echo "balance.sh: --limit must be a whole number of minutes, not \"$limit\"" >&2; exit 2; }
[ -x "$game" ] || { echo "balance.sh: no game at $game (build Release first: cmake --build build-release)" >&2; exit 2; }
command -v gnuplot >/dev/null || { echo "balance.sh: gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "balance.sh: python3 is not installed" >&2; exit 2; }

mkdir -p "$out/seeds"
out="$(cd "$out" && pwd)"
start=$(date +%s)

# One seed: its own data folder, its report (milestones.csv, autoplay.csv and
# the chart) in seeds/SEED, its console in seeds/SEED/console.txt.
play() {
  local seed="$1" dir="$out/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  "$game" --headless --seed "$seed" --data-dir "$dir/data" --autoplay --autoplay-limit "$limit" \
    --report "$dir" >"$dir/console.txt" 2>&1 || true
  rm -rf "$dir/data"
}
export -f play
export game limit out
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'play {}'

python3 "$root/scripts/balance_report.py" "$out" "$count" "$limit"
echo "balance.sh: $count seeds in $(( $(date +%s) - start )) s: $out/balance.csv, $out/balance.html"

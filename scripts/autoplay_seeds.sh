#!/usr/bin/env bash
# Plays the bot headless on seeds 1..N (default 20), a few at a time, each on
# an empty data folder, and prints a table: the game time of the tutorial's
# end and of the victory, the exit code and the wall time of each run.
#   bash scripts/autoplay_seeds.sh [N] [--game PATH] [--limit MINUTES] [--jobs J]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count=20 game="$root/build-release/app/clanwood" limit=45 jobs=4
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --limit) limit="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) count="$1"; shift ;;
  esac
done
[ -x "$game" ] || { echo "autoplay_seeds.sh: no game at $game (bash scripts/play.sh --frames 1 builds it)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

play() {
  local seed="$1" dir="$work/$1" start end rc=0
  mkdir -p "$dir"
  start=$(date +%s.%N)
  "$game" --headless --seed "$seed" --data-dir "$dir/data" --autoplay --autoplay-limit "$limit" \
    >"$dir/out" 2>"$dir/err" || rc=$?
  end=$(date +%s.%N)
  echo "$rc $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" >"$dir/summary"
}
export -f play
export game limit work
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'play {}'

echo "| seed | tutorial done | victory | exit | wall s | where it stopped |"
echo "|---|---|---|---|---|---|"
for seed in $(seq 1 "$count"); do
  dir="$work/$seed"
  read -r rc wall <"$dir/summary"
  tutorial=$(grep -m1 "tutorial step 8 of 8 done" "$dir/out" | awk '{print $2}' || true)
  won=$(grep -m1 "victory" "$dir/out" | awk '{print $2}' || true)
  stuck=$(grep -m1 "autoplay: no victory" "$dir/err" | sed 's/.*stuck at //' || true)
  echo "| $seed | ${tutorial:--} | ${won:--} | $rc | $wall | ${stuck:-} |"
done

#!/usr/bin/env bash
# Draws DIR/autoplay.png from DIR/autoplay.csv (written by clanwood --autoplay
# --report DIR) with gnuplot: the pools over game time, and the troops, open
# plots, clans left and tutorial step on a second axis.
set -euo pipefail
dir="${1:?usage: autoplay_chart.sh DIR}"
csv="$dir/autoplay.csv"
[ -f "$csv" ] || { echo "autoplay_chart.sh: no $csv" >&2; exit 1; }
command -v gnuplot >/dev/null || { echo "autoplay_chart.sh: gnuplot is not installed (apt-get install gnuplot-nox)" >&2; exit 1; }
# The paths go in as arguments, so a folder name is never read as gnuplot code.
gnuplot -c "$(dirname "$0")/autoplay_chart.gp" "$csv" "$dir/autoplay.png"

# Drawn by autoplay_chart.sh: gnuplot -c autoplay_chart.gp CSV PNG
csv = ARG1
png = ARG2
set datafile separator ','
set terminal pngcairo size 1200,700 font 'DejaVu Sans,11' noenhanced
set output png
set title 'Clanwood autoplay: pools, army, land and clans over game time'
set xlabel 'game time (minutes)'
set ylabel 'wood, gold, food'
set y2label 'troops, plots open, clans left, tutorial step'
set y2tics
set ytics nomirror
set key outside right top
set grid
plot csv using ($1/60):2 skip 1 with lines lw 2 lc rgb '#8b5a2b' title 'wood', \
     csv using ($1/60):3 skip 1 with lines lw 2 lc rgb '#d4a017' title 'gold', \
     csv using ($1/60):4 skip 1 with lines lw 2 lc rgb '#2e8b57' title 'food', \
     csv using ($1/60):5 skip 1 axes x1y2 with steps lw 2 lc rgb '#c0392b' title 'troops', \
     csv using ($1/60):6 skip 1 axes x1y2 with steps lw 2 lc rgb '#2c7fb8' title 'plots open', \
     csv using ($1/60):7 skip 1 axes x1y2 with steps lw 2 lc rgb '#6a3d9a' title 'clans left', \
     csv using ($1/60):8 skip 1 axes x1y2 with steps lw 2 dt 2 lc rgb '#555555' title 'tutorial step'

# Drawn by autoplay_chart.sh: gnuplot -c autoplay_chart.gp CSV PNG
# Four panels over one game-time axis: wood and food; gold, which is small
# beside them, on its own scale; the army; and the plots open, clans left and
# tutorial step, each drawn a little apart so equal values stay visible.
csv = ARG1
png = ARG2
set datafile separator ','
set terminal pngcairo size 1200,1000 font 'DejaVu Sans,11' noenhanced
set output png
set multiplot layout 4,1 title 'Clanwood autoplay: pools, army, land and clans over game time'
set grid
set key outside right top
set lmargin 10
set rmargin 22
set format x ''
set xrange [0:*]
set ylabel 'wood, food'
plot csv using ($1/60):2 skip 1 with lines lw 2 lc rgb '#8b5a2b' title 'wood', \
     csv using ($1/60):4 skip 1 with lines lw 2 lc rgb '#2e8b57' title 'food'
set ylabel 'gold'
set yrange [0:*]
plot csv using ($1/60):3 skip 1 with lines lw 2 lc rgb '#d4a017' title 'gold'
set ylabel 'troops'
plot csv using ($1/60):5 skip 1 with steps lw 2 lc rgb '#c0392b' title 'troops'
set format x '%g'
set xlabel 'game time (minutes)'
set ylabel 'count, step'
set yrange [-0.5:8.5]
set ytics 1
plot csv using ($1/60):($6+0.12) skip 1 with steps lw 2 lc rgb '#2c7fb8' title 'plots open', \
     csv using ($1/60):($7-0.12) skip 1 with steps lw 2 lc rgb '#6a3d9a' title 'clans left', \
     csv using ($1/60):8 skip 1 with steps lw 2 dt 2 lc rgb '#555555' title 'tutorial step'
unset multiplot

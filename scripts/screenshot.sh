#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under a virtual X server, after
# "Load From Text" with docs/sample-brackets.txt and one "Run"; then
# the readout window that the captionless button opens, a picture of each
# of its pages: docs/readout.png (the chances, with the tabs),
# docs/readout-results.png (the results so far) and docs/readout-pool.png (the
# pool, its first entry chosen: whom it roots for and its paths to first
# place). The folder is a tournament's: the first two rounds' results in
# results.csv, three entries in entries/, made with tallyforge-odds, and a
# payout of 60/30/10 in pool.ini.
# Needs xvfb, xdotool and imagemagick, and a build in build/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$ROOT/docs/sample-brackets.txt" "$work/brackets.txt"
cd "$work"
odds="$ROOT/build/odds/tallyforge-odds"
mkdir entries
"$odds" --no-results --bracket likely --format csv brackets.txt >entries/likely.csv
"$odds" --no-results --bracket best --format csv brackets.txt >entries/best.csv
"$odds" --no-results --bracket win --pool-size 100 --seed 1 --format csv brackets.txt >entries/win.csv
head -n 49 entries/win.csv >results.csv  # the header and the first two rounds' 48 games
printf '[General]\npayout=60,30,10\n' >pool.ini
# A screen with room for the readout beside the main window; -noreset keeps the
# server up between xdotool's and import's short connections.
POOL_ROW_X="${POOL_ROW_X:-110}" POOL_ROW_Y="${POOL_ROW_Y:-264}" xvfb-run -a -s "-noreset -screen 0 1920x900x24" bash -c "
  '$ROOT/build/ui/tallyforge' & pid=\$!
  # Each window once it shows (30 s at most), however busy the machine.
  shown() { for _ in \$(seq 60); do xdotool search --onlyvisible --name \"\$1\" | head -1 | grep . && return; sleep 0.5; done; }
  w=\$(shown Tallyforge); sleep 1
  xdotool mousemove --window \$w 552 100 click 1; sleep 0.5   # Load From Text
  xdotool mousemove --window \$w 533 348 click 1; sleep 0.5   # Run
  import -window root '$work/root.png'
  xdotool mousemove --window \$w 541 428 click 1; sleep 1     # the captionless button
  r=\$(shown 'Tallyforge readout'); sleep 1
  import -window \$r '$work/readout.png'
  xdotool key --window \$r ctrl+Tab; sleep 0.5                # the page of the results so far
  import -window \$r '$work/readout-results.png'
  xdotool key --window \$r ctrl+Tab; sleep 3                  # the pool, worked out
  xdotool mousemove --window \$r \$POOL_ROW_X \$POOL_ROW_Y click 1; sleep 3   # its first entry
  import -window \$r '$work/readout-pool.png'
  kill \$pid"
convert "$work/root.png" -crop 643x455+81+95 +repage "$ROOT/docs/screenshot.png"
cp "$work/readout.png" "$ROOT/docs/readout.png"
cp "$work/readout-results.png" "$ROOT/docs/readout-results.png"
cp "$work/readout-pool.png" "$ROOT/docs/readout-pool.png"
echo "wrote docs/screenshot.png, docs/readout.png, docs/readout-results.png and docs/readout-pool.png"

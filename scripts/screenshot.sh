#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under a virtual X server, after
# "Load From Text" with docs/sample-brackets.txt and one "Run"; then
# the readout window that the captionless button opens, a picture of each
# of its pages: docs/readout.png (the chances, with the tabs) and
# docs/readout-results.png (the results so far).
# Needs xvfb, xdotool and imagemagick, and a build in build/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$ROOT/docs/sample-brackets.txt" "$work/brackets.txt"
cd "$work"
# A screen with room for the readout beside the main window; -noreset keeps the
# server up between xdotool's and import's short connections.
xvfb-run -a -s "-noreset -screen 0 1920x900x24" bash -c "
  '$ROOT/build/ui/tallyforge' & pid=\$!
  sleep 2
  w=\$(xdotool search --onlyvisible --name Tallyforge | head -1)
  xdotool mousemove --window \$w 552 100 click 1; sleep 0.5   # Load From Text
  xdotool mousemove --window \$w 533 348 click 1; sleep 0.5   # Run
  import -window root '$work/root.png'
  xdotool mousemove --window \$w 541 428 click 1; sleep 1     # the captionless button
  r=\$(xdotool search --onlyvisible --name 'Tallyforge readout' | head -1)
  import -window \$r '$work/readout.png'
  xdotool key --window \$r ctrl+Tab; sleep 0.5                # the page of the results so far
  import -window \$r '$work/readout-results.png'
  kill \$pid"
convert "$work/root.png" -crop 643x455+81+95 +repage "$ROOT/docs/screenshot.png"
cp "$work/readout.png" "$ROOT/docs/readout.png"
cp "$work/readout-results.png" "$ROOT/docs/readout-results.png"
echo "wrote docs/screenshot.png, docs/readout.png and docs/readout-results.png"

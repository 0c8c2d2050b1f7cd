#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages
build_tree build -DCMAKE_BUILD_TYPE=Release

program="$ROOT/build/ui/tallyforge"
if [ ! -x "$program" ]; then
  echo "Built the engine; the window is not part of this build yet, so there is nothing to start."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)."
  echo "Start it from a desktop session, or under a virtual X server: xvfb-run ./run.sh"
  exit 1
fi
cd "$ROOT"  # roster.dat and brackets.txt live in the working directory
exec "$program"

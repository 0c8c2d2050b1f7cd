#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja >/dev/null
cmake --build "$ROOT/build" --target tallyforge

program="$ROOT/build/ui/tallyforge"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)."
  echo "Start it from a desktop session, or under a virtual X server: xvfb-run ./run.sh"
  exit 1
fi
# roster.dat and brackets.txt are read and written in the current working directory.
exec "$program"

#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the window.
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages "${BUILD_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DBUILD_TESTING=OFF -DTALLYFORGE_BENCH=OFF >/dev/null
cmake --build "$ROOT/build" --target tallyforge tallyforge-odds

program="$ROOT/build/ui/tallyforge"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)."
  echo "Start it from a desktop session, or under a virtual X server: xvfb-run ./run.sh"
  exit 1
fi
# roster.dat and brackets.txt are read and written in the current working directory.
exec "$program"

#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the installed window under Wine on a
# virtual display, after "Load From Text" with docs/sample-brackets.txt and one
# "Run", as tests/windows/installed-window.sh clicks them.
# Needs the Linux build in build/, the Windows packages in build-windows/
# (scripts/build-windows.sh), and imagemagick.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$ROOT/build-windows/CMakeCache.txt"; }
version="$(cached CMAKE_PROJECT_VERSION)"
"$ROOT/tests/windows/installed-window.sh" "$(cached TALLYFORGE_WINE)" "$(cached TALLYFORGE_WINESERVER)" \
  "$ROOT/build-windows/tallyforge-$version-win64-setup.exe" "$ROOT/build/ui/tallyforge" \
  "$ROOT/docs/sample-brackets.txt" "$ROOT/docs/screenshot-windows.png"
echo "wrote docs/screenshot-windows.png"

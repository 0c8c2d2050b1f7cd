#!/usr/bin/env bash
# Builds Tallyforge for 64-bit Windows on Linux, into build-windows/: Qt for
# Windows first when its cache is cold (scripts/build-qt-windows.sh, about
# half an hour on two cores), then the two programs, their tests and both
# packages:
#   build-windows/tallyforge-VERSION-win64-setup.exe
#   build-windows/tallyforge-VERSION-win64.zip
# Options are passed on to CMake, after the script's own:
#   scripts/build-windows.sh [CMAKE OPTION...]
# The tests then run under Wine: ctest --test-dir build-windows
source "$(dirname "$0")/common.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

qt="$("$ROOT/scripts/build-qt-windows.sh")"
# Packages of an earlier build must not pass for this one's.
rm -f "$ROOT"/build-windows/tallyforge-*-win64-setup.exe "$ROOT"/build-windows/tallyforge-*-win64.zip
build_tree build-windows -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTALLYFORGE_WINDOWS_QT="$qt" "$@"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$ROOT/build-windows/CMakeCache.txt")"
for package in "tallyforge-$version-win64-setup.exe" "tallyforge-$version-win64.zip"; do
  if [ ! -f "$ROOT/build-windows/$package" ]; then
    echo "build-windows.sh: build-windows/$package was not made" >&2
    exit 1
  fi
  echo "build-windows/$package"
done

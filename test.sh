#!/usr/bin/env bash
# Installs what is missing, then builds and checks the whole tree:
#   g++     RelWithDebInfo   build, tests
#   clang++ Debug            build, tests under AddressSanitizer and UBSan
#   g++     Release          build, tests, the .deb: its files, lintian, and
#                            (as root) an apt install, run and removal
#   MinGW-w64 RelWithDebInfo build for Windows with Qt for Windows (built
#                            from Debian's source once, then cached): its
#                            tests under Wine, its lineup files, odds reports
#                            and picture against g++'s, its installer and zip,
#                            the installed window on a virtual display
#                            (TALLYFORGE_WINDOWS_QT_STAGE=0: without Qt)
#   clang++ Release          build
#   clang++ RelWithDebInfo or g++ Debug, by turns (odd and even days of the
#                            year): build; TALLYFORGE_ALL_BUILDS=1 builds both
# then the fuzzers. Warnings are errors in every build here. Each stage says
# how long it took.
source "$(dirname "$0")/scripts/common.sh"

# stage TITLE: ends the stage before (saying how long it took) and starts one.
stage_title="" stage_start=$SECONDS
stage() {
  [ -n "$stage_title" ] && echo "-- $stage_title: $((SECONDS - stage_start)) s"
  stage_title="$1" stage_start=$SECONDS
  [ -n "$1" ] && echo "== $1"
  return 0
}

stage "packages and locale"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
ensure_locale de_DE.UTF-8

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
checks=(-DTALLYFORGE_WERROR=ON -DBUILD_TESTING=ON)
# A test that hangs (a crash under Wine waits for its debugger) fails after
# ten minutes rather than holding the whole run; the slowest takes about two.
tests_of() { ctest --test-dir "$1" --output-on-failure -j2 --timeout 600; }

stage "g++, RelWithDebInfo"
build_tree build "${checks[@]}" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYFORGE_BENCH=ON
tests_of "$ROOT/build"

stage "clang++, Debug, AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-sanitize "${checks[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DTALLYFORGE_SANITIZE=ON -DTALLYFORGE_BENCH=OFF
tests_of "$ROOT/build-sanitize"

stage "g++, Release, and the Debian package"
build_tree build-release "${checks[@]}" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DTALLYFORGE_BENCH=ON
tests_of "$ROOT/build-release"
rm -f "$ROOT"/build-release/tallyforge_*.deb
(cd "$ROOT/build-release" && cpack -G DEB >/dev/null)
deb="$(ls "$ROOT"/build-release/tallyforge_*.deb)"
"$ROOT/tests/package/check-install-tree.sh" --deb "$deb"
# Debian's own checker: any error or warning fails the build.
lintian --fail-on error,warning "$deb"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$ROOT/build-release/CMakeCache.txt")"
if [ "$(id -u)" -eq 0 ]; then
  "$ROOT/tests/package/apt-round-trip.sh" "$deb" "$version"
else
  echo "not root: the apt install and removal of $deb is left out"
fi

if [ "${TALLYFORGE_WINDOWS_QT_STAGE:-1}" = 1 ]; then
  stage "Qt for Windows, from Debian's source (once; then from its cache)"
  "$ROOT/scripts/build-qt-windows.sh" >/dev/null

  stage "MinGW-w64 cross-build with Qt, its packages, tests under Wine, files, reports and picture against the g++ build's"
  "$ROOT/scripts/build-windows.sh" "${checks[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLYFORGE_LINUX_BUILD="$ROOT/build"
  tests_of "$ROOT/build-windows"
else
  # TALLYFORGE_WINDOWS_QT_STAGE=0: a quicker run, without Qt for Windows (and
  # so without the window, the pictures and the packages), in a folder of its own.
  stage "MinGW-w64 cross-build without Qt, tests under Wine, files and reports against the g++ build's"
  build_tree build-windows-noqt "${checks[@]}" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYFORGE_LINUX_BUILD="$ROOT/build"
  tests_of "$ROOT/build-windows-noqt"
fi

# clang++ warns alike at every optimisation level; what a Release build adds
# is NDEBUG. The last two combinations of compiler and build type take turns,
# so that the whole run stays within its time.
build_only=("clang clang++ Release")
turn=$((10#$(date -u +%j) % 2))
if [ "${TALLYFORGE_ALL_BUILDS:-0}" = 1 ] || [ "$turn" = 0 ]; then build_only+=("clang clang++ RelWithDebInfo"); fi
if [ "${TALLYFORGE_ALL_BUILDS:-0}" = 1 ] || [ "$turn" = 1 ]; then build_only+=("gcc g++ Debug"); fi
for config in "${build_only[@]}"; do
  set -- $config
  stage "$2, $3: build"
  build_tree "build-$1-$3" "${checks[@]}" -DCMAKE_CXX_COMPILER="$2" -DCMAKE_BUILD_TYPE="$3" -DTALLYFORGE_BENCH=ON
done

stage "fuzzers"
"$ROOT/tests/fuzz/run-fuzzers.sh"
stage ""
echo "All tests passed in $SECONDS s."

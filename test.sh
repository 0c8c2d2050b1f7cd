#!/usr/bin/env bash
# Installs what is missing, then builds and checks the whole tree:
#   g++     RelWithDebInfo   build, tests
#   clang++ Debug            build, tests under AddressSanitizer and UBSan
#   g++     Release          build, tests, the .deb: its files, lintian, and
#                            (as root) an apt install, run and removal
#   MinGW-w64 RelWithDebInfo build for Windows, its tests under Wine, its
#                            lineup files and odds reports against g++'s
#   clang++ Release, clang++ RelWithDebInfo, g++ Debug: build
# then the fuzzers. Warnings are errors in every build here.
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
ensure_locale de_DE.UTF-8

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
checks=(-DTALLYFORGE_WERROR=ON -DBUILD_TESTING=ON)

echo "== g++, RelWithDebInfo"
build_tree build "${checks[@]}" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYFORGE_BENCH=ON
ctest --test-dir "$ROOT/build" --output-on-failure -j2

echo "== clang++, Debug, AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-sanitize "${checks[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DTALLYFORGE_SANITIZE=ON -DTALLYFORGE_BENCH=OFF
ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j2

echo "== g++, Release, and the Debian package"
build_tree build-release "${checks[@]}" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DTALLYFORGE_BENCH=ON
ctest --test-dir "$ROOT/build-release" --output-on-failure -j2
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

echo "== MinGW-w64 cross-build, tests under Wine, files and reports against the g++ build's"
windows_start=$SECONDS
build_tree build-windows "${checks[@]}" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYFORGE_LINUX_BUILD="$ROOT/build"
ctest --test-dir "$ROOT/build-windows" --output-on-failure -j2
echo "The Windows stage took $((SECONDS - windows_start)) s."

for config in "clang clang++ Release" "clang clang++ RelWithDebInfo" "gcc g++ Debug"; do
  set -- $config
  echo "== $2, $3: build"
  build_tree "build-$1-$3" "${checks[@]}" -DCMAKE_CXX_COMPILER="$2" -DCMAKE_BUILD_TYPE="$3" -DTALLYFORGE_BENCH=ON
done

echo "== fuzzers"
"$ROOT/tests/fuzz/run-fuzzers.sh"
echo "All tests passed."

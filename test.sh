#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once as a normal build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers.
source "$(dirname "$0")/scripts/common.sh"

install_missing_packages

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== normal build"
build_tree build
ctest --test-dir "$ROOT/build" --output-on-failure -j2

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-sanitize -DTALLYFORGE_SANITIZE=ON -DTALLYFORGE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$ROOT/build-sanitize" --output-on-failure -j2

echo "== fuzzers"
"$ROOT/tests/fuzz/run-fuzzers.sh"
echo "All tests passed."

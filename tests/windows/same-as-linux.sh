#!/bin/sh
# The build for Windows, run under Wine, against the Linux build of the same
# tree: the lineup files it saves are byte for byte the Linux build's, and the
# odds command's reports (table, CSV, JSON, a simulation) and exit statuses
# are the same; and, when the Windows build draws pictures (PICTURES is not
# "none"), its PNG pictures (the chances, and the best bracket on paper) show
# what the Linux build's do, text included,
# as COMPARE_PICTURES (windows/ComparePictures.cpp) sees it.
#   same-as-linux.sh RUNNER WINDOWS_SAVER WINDOWS_ODDS LINUX_SAVER LINUX_ODDS SAMPLE_LINEUP
#                    [PICTURES COMPARE_PICTURES]
set -eu
runner=$1 windows_saver=$2 windows_odds=$3 linux_saver=$4 linux_odds=$5 sample=$6
pictures=${7:-none} compare_pictures=${8:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mkdir "$work/linux" "$work/windows"
(cd "$work/linux" && "$linux_saver") || fail "the Linux build did not save"
(cd "$work/windows" && "$runner" "$windows_saver") || fail "the Windows build did not save"
for file in roster.dat brackets.txt; do
  cmp "$work/linux/$file" "$work/windows/$file" || fail "$file differs"
done

# The same run of both commands in the folder of the saved lineup (plus the
# sample lineup): the same status, the same bytes on standard output.
cp "$sample" "$work/linux/sample.txt"
cd "$work/linux"
same_run() {
  linux_status=0 windows_status=0
  "$linux_odds" "$@" >"$work/linux.out" 2>/dev/null || linux_status=$?
  "$runner" "$windows_odds" "$@" >"$work/windows.out" 2>/dev/null || windows_status=$?
  [ "$linux_status" = "$windows_status" ] || fail "$*: status $windows_status on Windows, $linux_status on Linux"
  cmp -s "$work/linux.out" "$work/windows.out" || fail "$*: the output differs"
  [ "$linux_status" != 0 ] || [ -s "$work/linux.out" ] || fail "$*: no output"
}
same_run
same_run sample.txt
same_run --format csv sample.txt
same_run --format json sample.txt
same_run --format json roster.dat
same_run --format csv --simulate 20000 --seed 11 --threads 2 brackets.txt
same_run --simulate 3000 --seed 4294967295 roster.dat
same_run --help
same_run no-such-lineup.txt
same_run --format xml sample.txt
same_run --seed 1 sample.txt

if [ "$pictures" != none ]; then
  "$linux_odds" --picture "$work/linux.png" sample.txt >/dev/null || fail "the Linux build drew no picture"
  "$runner" "$windows_odds" --picture windows.png sample.txt >/dev/null || fail "the Windows build drew no picture"
  "$compare_pictures" "$work/linux.png" windows.png || fail "the pictures differ"
  # The bracket on paper, as a PNG, the same way.
  "$linux_odds" --no-results --bracket best --picture "$work/linux-bracket.png" sample.txt >/dev/null ||
    fail "the Linux build drew no bracket"
  "$runner" "$windows_odds" --no-results --bracket best --picture windows-bracket.png sample.txt >/dev/null ||
    fail "the Windows build drew no bracket"
  "$compare_pictures" "$work/linux-bracket.png" windows-bracket.png || fail "the bracket pictures differ"
fi

[ "$failures" = 0 ] || exit 1
echo "The build for Windows writes what the Linux build writes."

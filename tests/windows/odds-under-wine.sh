#!/bin/sh
# The odds command built for Windows, run under Wine: what it prints and its
# exit status for a lineup, for names outside ASCII, for what is no lineup,
# and for the picture in the formats the build writes: none (a build without
# Qt), png, or png+svg.
#   odds-under-wine.sh RUNNER ODDS_EXE SAMPLE_LINEUP [PICTURES]
set -eu
runner=$1 odds=$2 sample=$3 pictures=${4:-none}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Wine turns the command line into UTF-16 by the locale's character set.
export LC_ALL=C.UTF-8
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect STATUS TEXT ARGUMENT...: the command ends with STATUS, and TEXT is in
# what it wrote (standard output, then standard error).
expect() {
  want=$1 text=$2
  shift 2
  status=0
  "$runner" "$odds" "$@" >out 2>err || status=$?
  [ "$status" = "$want" ] || fail "$*: status $status, not $want"
  cat out err >both
  grep -qF -- "$text" both || fail "$*: no '$text' in: $(cat both)"
}

cp "$sample" brackets.txt
name='Équipes ü 東京.txt'
cp "$sample" "$name"
mkdir folder.txt
expect 0 'Likely champion:'
expect 0 'slot,region,name,rank' --format csv
expect 0 '"lineup": "brackets.txt"' --format json
expect 0 "\"lineup\": \"$name\"" --format json "$name"
expect 0 "from $name" "$name"
expect 0 'Simulated 2000 tournaments from seed 5 on 2 threads' --simulate 2000 --seed 5 --threads 2
case $pictures in
  none)
    expect 1 'this build has no pictures' --picture odds.png
    [ ! -e odds.png ] || fail "--picture wrote a file"
    ;;
  *)
    expect 0 'Likely champion:' --picture odds.png
    [ "$(head -c 4 odds.png | tail -c 3)" = PNG ] || fail "--picture odds.png wrote no PNG"
    ;;
esac
case $pictures in
  png)
    expect 1 'this build writes PNG pictures only' --picture odds.svg
    [ ! -e odds.svg ] || fail "--picture odds.svg wrote a file"
    ;;
  png+svg)
    expect 0 'Likely champion:' --picture odds.svg
    grep -q '<svg' odds.svg || fail "--picture odds.svg wrote no SVG"
    ;;
esac
expect 1 'missing.txt: ' missing.txt
expect 1 'folder.txt: ' folder.txt
expect 1 'NUL: not a regular file or a pipe' NUL
expect 2 "unknown option '--colour'" --colour
expect 2 'Usage: tallyforge-odds' --simulate 0

# Every line of every report ends in LF alone, as on Linux.
for format in table csv json; do
  "$runner" "$odds" --format "$format" >out
  if grep -q "$(printf '\r')" out; then fail "--format $format: a CR in the output"; fi
done
[ "$(wc -l <out)" -gt 64 ] || fail "the JSON report is short: $(wc -l <out) lines"

[ "$failures" = 0 ] || exit 1
echo "The odds command works under Wine."

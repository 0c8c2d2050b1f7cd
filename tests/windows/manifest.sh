#!/bin/sh
# A program built for Windows carries exactly one manifest, and it holds each
# of the settings named. The linker keeps only one of two manifests (and says
# so only in passing), so a setting can go missing without a failed build.
#   manifest.sh PROGRAM.exe SETTING...
set -eu
program=$1
shift
count=$(grep -a -o '<assembly ' "$program" | wc -l)
if [ "$count" != 1 ]; then
  echo "FAIL: $program carries $count manifests, not 1" >&2
  exit 1
fi
status=0
for setting in "$@"; do
  if ! grep -a -q -F "$setting" "$program"; then
    echo "FAIL: the manifest of $program does not hold $setting" >&2
    status=1
  fi
done
exit $status

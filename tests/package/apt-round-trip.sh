#!/usr/bin/env bash
# Installs the .deb with apt, runs each command-line program from the PATH,
# starts the window program until its window is mapped (on a virtual X
# server), then removes the package and checks that none of its files is left.
# Needs root: it changes the machine's installed packages.
#   apt-round-trip.sh PACKAGE.deb VERSION
set -euo pipefail
deb="$(realpath "$1")"
version="$2"
caption="Zalfery' 2014 Oxvelde Tallyforge"

files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')"
for field in Package Version Maintainer Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || { echo "the package has no $field field"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "package version is not $version"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "Depends misses the Qt libraries"; exit 1; }

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq tallyforge >/dev/null 2>&1 || true' EXIT

[ "$(command -v tallyforge-odds)" = /usr/bin/tallyforge-odds ] || { echo "tallyforge-odds is not on the PATH"; exit 1; }
reported="$(cd /tmp && tallyforge-odds --version)"
[ "$reported" = "tallyforge-odds (Tallyforge) $version" ] || { echo "--version says: $reported"; exit 1; }
# The whole report is read: a reader that stops early would end the command
# by SIGPIPE, as it should, and fail the pipeline.
report="$(cd "$(mktemp -d)" && tallyforge-odds /usr/share/doc/tallyforge/sample-brackets.txt)"
[[ "$report" == "Likely champion: "* ]] || { echo "the report starts: ${report%%$'\n'*}"; exit 1; }

# The window program, started as the desktop would, shows its window. The
# server stays up for its whole life (-noreset): by default it resets when its
# last client leaves, as each xwininfo poll does, and refuses connections then.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
  workdir="$(mktemp -d)"; cd "$workdir"
  tallyforge & pid=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree | grep -qF "\"$1\""; then kill -TERM "$pid"; wait "$pid"; exit $?; fi
    sleep 0.1
  done
  kill -KILL "$pid"; echo "the window of tallyforge did not appear"; exit 1' _ "$caption"

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq tallyforge >/dev/null
trap - EXIT
if dpkg -s tallyforge >/dev/null 2>&1; then echo "tallyforge is still installed"; exit 1; fi
left=0
while read -r f; do
  [ -n "$f" ] && [ -e "$f" ] && { echo "left behind: $f"; left=1; }
done <<< "$files"
[ "$left" = 0 ] || exit 1
echo "package installed, run and removed cleanly"

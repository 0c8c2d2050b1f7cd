#!/bin/sh
# The build for Windows as a user meets it, under Wine on a virtual display
# (Xvfb), driven with real mouse clicks and keys (xdotool):
# - the installer installs silently (/S): the programs, README, sample lineup
#   and licences under Program Files, the uninstaller, its entry among the
#   installed apps and the Start-menu entry for all users;
# - the window, started from that entry, shows with its caption, and in the
#   user's Documents folder "Load From Text" on the sample lineup, "Save" and
#   "Save text data" write the bytes the Linux build's window writes for the
#   same clicks; Alt+F4 ends it;
# - started again there by Wine (which passes on its end status), after "Load
#   From Text" and "Run" every winner saved is one of its game's two entrants;
#   the captionless button opens the readout; Alt+F4 ends it with status 0;
# - the uninstaller (/S) removes all it installed and leaves nothing of its own.
# With a sixth argument, the window after "Run" is saved there as a picture
# (imagemagick's import): scripts/screenshot-windows.sh.
#   installed-window.sh WINE WINESERVER SETUP_EXE LINUX_WINDOW SAMPLE_LINEUP [SCREENSHOT.png]
set -eu
if [ -z "${TALLYFORGE_ON_XVFB:-}" ]; then
  # -noreset: the server would otherwise reset (and refuse connections) each
  # time its last client leaves, as between two of xdotool's short calls.
  TALLYFORGE_ON_XVFB=1 exec xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$0" "$@"
fi
wine=$1 wineserver=$2 setup=$3 linux_window=$4 sample=$5 screenshot=${6:-}
work=$(mktemp -d)
# A home and a Wine prefix of the test's own: Wine links the Windows user's
# Documents into the home folder.
export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=d'
unset QT_QPA_PLATFORM
mkdir "$HOME"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The buttons, as places in the window's client area (643 by 455).
button_place() {
  case $1 in
    load-from-text) echo 552 100 ;;
    run) echo 533 348 ;;
    save-text-data) echo 533 388 ;;
    save) echo 453 436 ;;
    readout) echo 541 428 ;;
  esac
}

# find_window NAME: the id of the shown window whose title holds NAME, once
# there is one (30 s at most).
find_window() {
  for _ in $(seq 60); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { sleep 1; echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# click WINDOW BUTTON: a click on the button. Wine draws the frame inside the
# X window when no window manager does: the border is then what the width
# has beyond the client area, the caption what the height has beyond both.
click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  border=$(((WIDTH - 643) / 2))
  caption=$((HEIGHT - 455 - 2 * border))
  set -- "$1" $(button_place "$2")
  xdotool mousemove --window "$1" $((border + $2)) $((border + caption + $3)) click 1
  sleep 1.5
}

# saved_anew WINDOW BUTTON FILE: a click on a button that saves FILE; waits
# (30 s at most) till FILE is there and not what it was (a save replaces the
# file whole, so then it is written).
saved_anew() {
  rm -f "$work/was"
  [ -f "$3" ] && cp "$3" "$work/was"
  click "$1" "$2"
  for _ in $(seq 60); do
    [ -f "$3" ] && ! cmp -s "$3" "$work/was" && return 0
    sleep 0.5
  done
  fail "$2 wrote no new $3"
}

# load_and_save WINDOW FOLDER: the clicks that load the sample and save both
# files, in the folder the window works in.
load_and_save() {
  click "$1" load-from-text
  saved_anew "$1" save "$2/roster.dat"
  saved_anew "$1" save-text-data "$2/brackets.txt"
}

# The Linux build's window, for the bytes to compare with.
mkdir "$work/linux"
cp "$sample" "$work/linux/brackets.txt"
(cd "$work/linux" && exec "$linux_window") &
linux_pid=$!
if linux_id=$(find_window 'Oxvelde Tallyforge'); then
  load_and_save "$linux_id" "$work/linux"
else
  fail "the Linux window did not show"
fi
kill "$linux_pid" 2>/dev/null || true
wait "$linux_pid" 2>/dev/null || true
[ -f "$work/linux/roster.dat" ] || fail "the Linux window saved no roster.dat"

"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" --wait
# What is in the prefix before the installer, to compare with after the
# uninstaller (Wine's own folder aside).
drive_c="$WINEPREFIX/drive_c"
listing() { (cd "$drive_c" && find . -path ./windows -prune -o -print | LC_ALL=C sort); }
listing >"$work/before"

status=0
"$wine" "$setup" /S || status=$?
"$wineserver" --wait
[ "$status" = 0 ] || fail "the installer ended with status $status"
install_dir="$drive_c/Program Files/Tallyforge"
for file in tallyforge.exe tallyforge-odds.exe README.md sample-brackets.txt LICENSE THIRD-PARTY-LICENSES.txt Uninstall.exe; do
  [ -f "$install_dir/$file" ] || fail "not installed: $file"
done
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallyforge'
"$wine" reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
  fail "no entry among the installed apps"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tallyforge.lnk"
[ -f "$shortcut" ] || shortcut=""
[ -n "$shortcut" ] || fail "no Start-menu entry"
documents=$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -name Documents ! -path '*/Public/*' | head -n 1)
[ -n "$documents" ] || fail "the user has no Documents folder"
documents=$(cd "$documents" && pwd -P)

# close WINDOW: Alt+F4 on the window, then its program's end and Wine's with
# it (a minute at most).
close() {
  xdotool mousemove --window "$1" 20 20 click 1 key alt+F4
  if ! timeout 60 "$wineserver" --wait; then
    fail "the window did not end after Alt+F4"
    "$wineserver" -k 2>/dev/null || true
  fi
}

# The installed window, started from its Start-menu entry: it shows, and works
# in the user's Documents folder, where its files are the Linux build's.
# (Started from a shortcut, a program's end status does not come back.)
cp "$sample" "$documents/brackets.txt"
"$wine" start /unix "$shortcut" >"$work/shortcut.out" 2>&1 || fail "the Start-menu entry did not start: $(cat "$work/shortcut.out")"
if window_id=$(find_window 'Oxvelde Tallyforge'); then
  load_and_save "$window_id" "$documents"
  for file in roster.dat brackets.txt; do
    cmp "$work/linux/$file" "$documents/$file" || fail "$file is not the Linux build's"
  done
  close "$window_id"
else
  fail "the window did not show from the Start-menu entry"
  "$wineserver" -k 2>/dev/null || true
fi

# The installed program started in the same folder by Wine, which passes on
# its end status: the readout, a run, and the end.
(cd "$documents" && exec "$wine" "$install_dir/tallyforge.exe") >"$work/window.out" 2>&1 &
window_pid=$!
if window_id=$(find_window 'Oxvelde Tallyforge'); then
  click "$window_id" load-from-text
  click "$window_id" run
  saved_anew "$window_id" save-text-data "$documents/brackets.txt"
  # brackets.txt: the 64 teams of the lineup, then the winners of the first
  # three rounds, each the winner of two neighbours of the section before; a
  # line ";" ends each section.
  awk -F, 'NR == FNR { if (FNR <= 64) team[FNR] = $1; next }
           /^;\r?$/ { ends++; next }
           { line[++n] = $1 }
           END {
             if (n != 120 || ends != 3) { print "brackets.txt has " n " teams and " ends " section ends, not 120 and 3"; exit 1 }
             bad = 0
             for (t = 1; t <= 64; t++)
               if (line[t] != team[t]) { print "team " t " is " line[t] ", not " team[t]; bad = 1 }
             first = 1; next_round = 65
             for (n = 64; n > 8; n /= 2) {
               for (g = 0; g < n / 2; g++) {
                 w = line[next_round + g]; a = line[first + 2 * g]; b = line[first + 2 * g + 1]
                 if (w != a && w != b) { print "winner " w " of " a " against " b; bad = 1 }
               }
               first = next_round; next_round += n / 2
             }
             exit bad
           }' "$work/linux/brackets.txt" "$documents/brackets.txt" || fail "a winner that did not play its game"
  [ -z "$screenshot" ] || import -window "$window_id" "$screenshot"
  click "$window_id" readout
  find_window 'Tallyforge readout' >/dev/null || fail "the captionless button opened no readout"
  close "$window_id"
else
  fail "the installed window did not show"
  "$wineserver" -k 2>/dev/null || true
fi
status=0
wait "$window_pid" || status=$?
[ "$status" = 0 ] || fail "the window ended with status $status: $(cat "$work/window.out")"
rm -f "$documents/brackets.txt" "$documents/roster.dat"

status=0
"$wine" "$install_dir/Uninstall.exe" /S || status=$?
"$wineserver" --wait
[ "$status" = 0 ] || fail "the uninstaller ended with status $status"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the entry among the installed apps stayed"
# The uninstaller runs from a copy of itself in the temporary folder, which
# Windows removes at the next start, as the copy asks it to: one here.
"$wine" wineboot --restart >/dev/null 2>&1
"$wineserver" --wait
listing >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "the uninstaller left files behind, or took some"

[ "$failures" = 0 ] || exit 1
echo "The installed window works under Wine, and the uninstaller removes it."

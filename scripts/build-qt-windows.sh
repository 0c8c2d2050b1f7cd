#!/usr/bin/env bash
# Cross-builds Qt for 64-bit Windows from Debian's own Qt source (qt6-base and
# qt6-svg, the versions of the host Qt the build's tools come from), static and
# with only what the programs use, and prints the folder it is installed in.
#
#   scripts/build-qt-windows.sh            # builds when the cache is cold
#   scripts/build-qt-windows.sh --print    # prints the folder, builds nothing;
#                                          # status 1 when the cache is cold
#
# The result is kept under the user's cache folder, keyed by this script, the
# toolchain file and the two source versions: a second run costs nothing. It is
# built beside its place and moved there only when complete, with a list of
# its files' checksums and, last, a stamp. A folder without the stamp is
# half-written, one whose files do not match the list is damaged: either is
# rebuilt, never used. Folders of other keys are removed after a build, and
# one build runs at a time (a lock in the cache folder).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
JOBS="${TALLYFORGE_QT_JOBS:-2}"

host_version() { dpkg-query -W -f='${Version}' "$1"; }
base_version="$(host_version qt6-base-dev)"
svg_version="$(host_version qt6-svg-dev)"
key="$( { cat "${BASH_SOURCE[0]}" "$TOOLCHAIN"; echo "$base_version $svg_version"; } |
        sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tallyforge/qt-windows"
prefix="$cache/qt-$base_version-$key"
stamp="$prefix/tallyforge-qt.complete"
sums="tallyforge-qt.sha256"

# complete: the folder is whole, as it was built.
complete() {
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] &&
    (cd "$prefix" && sha256sum --quiet --strict -c "$sums" >/dev/null 2>&1)
}

if complete; then
  echo "$prefix"
  exit 0
fi
if [ "${1:-}" = --print ]; then
  exit 1
fi

# One build at a time; a run that waited may find the folder built.
mkdir -p "$cache"
exec 4>"$cache/lock"
flock 4
if complete; then
  echo "$prefix"
  exit 0
fi

# Everything below goes to standard error: standard output is the folder.
exec 3>&1 1>&2
start=$SECONDS
work="$cache/work-$key"
rm -rf "$prefix" "$work"
mkdir -p "$work"
staged="$work/install"

# The machine's own apt sources, as source entries, in an apt configuration of
# this build's own: the machine's configuration and lists stay as they are.
echo "Fetching Qt $base_version and Qt SVG $svg_version source"
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources/$(basename "$f")"
done
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update
# apt checks the files against the signed index; unpacking applies Debian's
# patches. Qt SVG's source is not always to be had from the archive (its
# tarball has been missing from the mirror while its index entry stood): Qt is
# then built without it, and the programs write PNG pictures only.
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$base_version" &&
               dpkg-source --no-check -x qt6-base_*.dsc base >/dev/null)
with_svg=yes
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-svg=$svg_version" &&
               dpkg-source --no-check -x qt6-svg_*.dsc svg >/dev/null) || with_svg=no
echo "-- source fetched and unpacked (Qt SVG: $with_svg): $((SECONDS - start)) s"

# Static, bundled third-party libraries only (none of the build host's), and
# nothing the programs do not use. Debian's source drops the tablet library,
# so tablet events go; the Windows platform plugin uses dynamic OpenGL
# unguarded, so it goes with OpenGL. Direct2D stays: Qt 6.4 builds its
# DirectWrite font database only with it, and the Windows platform plugin
# refers to that database whenever DirectWrite is on.
qt_cmake() {
  local source="$1" build="$2"; shift 2
  nice -n 15 cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staged" -DCMAKE_FIND_ROOT_PATH="/usr/x86_64-w64-mingw32;$staged" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    "$@" >"$build.configure.log" || { tail -n 60 "$build.configure.log"; return 1; }
  nice -n 15 cmake --build "$build" --parallel "$JOBS" >"$build.build.log" ||
    { grep -m 20 -B 2 -A 10 'error\|FAILED' "$build.build.log" || tail -n 60 "$build.build.log"; return 1; }
  cmake --install "$build" >/dev/null
}

echo "Building Qt for Windows (base), $JOBS jobs"
qt_cmake "$work/base" "$work/build-base" \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_concurrent=OFF \
  -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_openssl=OFF -DFEATURE_jpeg=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_system_libb2=OFF -DFEATURE_system_textmarkdownreader=OFF
echo "-- Qt base built: $((SECONDS - start)) s"

if [ "$with_svg" = yes ]; then
  echo "Building Qt SVG for Windows"
  qt_cmake "$work/svg" "$work/build-svg"
  echo "-- Qt SVG built: $((SECONDS - start)) s"
else
  echo "Qt SVG's source could not be fetched: Qt for Windows is built without it"
fi

# Qt's licences travel with it into the programs' packages: Debian's record of
# the source's copyrights and licences (the bundled libraries' too), and the
# licence texts it refers to.
mkdir -p "$staged/licenses/Qt"
{
  echo "Built from Debian's source packages qt6-base $base_version"
  [ "$with_svg" = yes ] && echo "and qt6-svg $svg_version"
  echo
  cat "$work/base/debian/copyright"
  if [ "$with_svg" = yes ]; then echo; cat "$work/svg/debian/copyright"; fi
} >"$staged/licenses/Qt/copyright.txt"
cp "$work/base/LICENSES/"*.txt "$staged/licenses/Qt/"

(cd "$staged" && find . -type f ! -name "$sums" -print0 | LC_ALL=C sort -z | xargs -0 sha256sum >"$sums")
sync
echo "$key" >"$staged/tallyforge-qt.complete.part"
mv "$staged/tallyforge-qt.complete.part" "$staged/tallyforge-qt.complete"
mv "$staged" "$prefix"
rm -rf "$work"
# Other keys' folders are older builds' (another script, toolchain or source).
for old in "$cache"/qt-* "$cache"/work-*; do
  [ -e "$old" ] && [ "$old" != "$prefix" ] && rm -rf "$old"
done
echo "Qt for Windows is in $prefix ($((SECONDS - start)) s)"
echo "$prefix" >&3

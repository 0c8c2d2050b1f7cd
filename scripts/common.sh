# Shared by run.sh and test.sh: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the programs need to build.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libgl-dev
                fonts-liberation fonts-dejavu-core)
# What the tests, benchmarks, fuzzers and the package checks need besides.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
               desktop-file-utils appstream dpkg-dev lintian xvfb xauth x11-utils file locales
               libx11-dev ccache poppler-utils)
# What the Windows cross-build (Qt for Windows from Debian's source included),
# its packages and its tests under Wine on a virtual display need besides.
WINDOWS_TEST_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest qt6-base-dev-tools dpkg-dev
                       perl xz-utils nsis xvfb xauth xdotool)

# install_missing_packages PACKAGE...
install_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ensure_locale NAME: generates a locale such as de_DE.UTF-8 when the machine
# lacks it (the odds command's test compares its output under a locale that
# writes a decimal comma with its output under C).
ensure_locale() {
  local name="$1"
  locale -a 2>/dev/null | grep -qix "${name%%.*}.utf-\?8" && return 0
  echo "Generating the locale $name"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i "${name%%.*}" -f UTF-8 "$name"
}

# build_tree DIR [cmake options...]
# With ccache on the machine, compiles are cached outside the work tree (in
# ccache's own folder), keyed by what built them; paths are taken relative to
# the tree, so another clone of it finds the same entries.
build_tree() {
  local dir="$1"; shift
  local launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$ROOT"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$ROOT/$dir"
}

#!/usr/bin/env bash
# Installs a build into a scratch root (DESTDIR, prefix /usr) or unpacks a
# .deb there, and compares the files with the expected list.
#   check-install-tree.sh --build BUILD_DIR | --deb PACKAGE.deb
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

case "${1:-}" in
  --build) DESTDIR="$scratch" cmake --install "$2" --prefix /usr >/dev/null ;;
  --deb) dpkg-deb -x "$2" "$scratch" ;;
  *) echo "usage: $0 --build BUILD_DIR | --deb PACKAGE.deb" >&2; exit 2 ;;
esac

actual="$(cd "$scratch" && find . -type f -printf '%P\n' | LC_ALL=C sort)"
expected="$(LC_ALL=C sort "$here/expected-files.txt")"
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected list (< expected, > installed):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
for program in tallyforge tallyforge-odds; do
  [ -x "$scratch/usr/bin/$program" ] || { echo "usr/bin/$program is not executable"; exit 1; }
done
echo "$(echo "$actual" | wc -l) files installed as expected"

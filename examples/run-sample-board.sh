#!/usr/bin/env bash
# Builds tobulletin (without its tests) and runs it on a fresh copy of the sample board in the build directory
# (the board in the source tree is never written), then shows the plain bulletin.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev as well, for the Debian package (cmake --workflow --preset package) built next.
bash .ci/ensure-packages cmake ninja-build g++ nlohmann-json3-dev dpkg-dev
cmake --workflow --preset program

board=build/program/sample-board
rm -rf "$board"
cp -R examples/board "$board"
(cd "$board" && ../src/tobulletin bulletin.cfg </dev/null)

echo
echo "Colour bulletin: $board/TOPTEN.ANS"
echo "Plain bulletin:  $board/TOPTEN.ASC"
echo
# The bulletins are CP437 text, as the board shows them; shown here in the terminal's UTF-8.
if command -v iconv >/dev/null; then
  iconv -f CP437 -t UTF-8 "$board/TOPTEN.ASC"
else
  cat "$board/TOPTEN.ASC"
fi

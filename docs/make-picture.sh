#!/usr/bin/env bash
# Draws docs/colour-bulletin.png, the README's picture of the colour bulletin as a caller's
# terminal shows it: runs the sample board, then renders its TOPTEN.ANS with ansilove
# (Debian: apt-get install -y ansilove) on an 80-column terminal with the CP437 font.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v ansilove >/dev/null; then
  echo "make-picture.sh: ansilove is needed (Debian: apt-get install -y ansilove)" >&2
  exit 1
fi

examples/run-sample-board.sh >/dev/null

# A caller's terminal takes the form feed that opens the bulletin as "clear the screen", which
# leaves a fresh screen as it is; ansilove would draw it as a glyph, so it is left out. The
# bulletin holds no other form feed: a name's control bytes are written as "?".
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tr -d '\f' <build/program/sample-board/TOPTEN.ANS >"$work/topten.ans"
ansilove -q -t ans -c 80 -o docs/colour-bulletin.png "$work/topten.ans"
echo "docs/colour-bulletin.png"

#!/usr/bin/env bash
# Draws docs/web-bulletin.png, the README's picture of the HTML edition: runs tobulletin with
# --html on a fresh copy of the sample board and has headless Chromium (Debian: apt-get install
# -y chromium) take a screenshot of the page 800 pixels wide.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v chromium >/dev/null; then
  echo "make-web-picture.sh: chromium is needed (Debian: apt-get install -y chromium)" >&2
  exit 1
fi

cmake --workflow --preset program >/dev/null
program=$PWD/build/program/src/tobulletin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R examples/board "$work/board"
(cd "$work/board" && "$program" --html=top.html bulletin.cfg >/dev/null </dev/null)

# Chromium's sandbox refuses to run as root.
sandbox=()
if [ "$(id -u)" = 0 ]; then sandbox=(--no-sandbox); fi
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  --window-size=800,600 --screenshot="$PWD/docs/web-bulletin.png" "file://$work/board/top.html" \
  2>/dev/null
echo "docs/web-bulletin.png"

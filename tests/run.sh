#!/usr/bin/env bash
# Installs what the build and the tests need where it is missing, then builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

# The program's packages (as examples/run-sample-board.sh has them), then the tests' own.
bash .ci/ensure-packages cmake ninja-build g++ nlohmann-json3-dev \
  pkg-config libgtest-dev libvterm-dev chromium strace groff-base mandoc dpkg-dev lintian systemd \
  python3

cmake --workflow --preset test

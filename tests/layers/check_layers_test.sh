#!/usr/bin/env bash
# Plants one #include in a copy of the tree and runs the layering check on the copy: an include
# that runs down the layers passes, one that runs up or across, one of the POSIX or Windows
# implementation from outside it (and, for POSIX, the factory), or a system header outside it,
# fails and names the planted line.
set -euo pipefail
source_dir=$1
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT

# The planted file, the line it holds, and whether the check must pass (0) or fail (1).
cases=(
  "src/input/planted.h|#include \"ranking/top_ten.h\"|1"
  "src/input/planted.cpp|#include <output/progress_line.h>|1"
  "src/ranking/planted.h|#include \"output/progress_line.h\"|1"
  "src/output/planted.h|#include \"run/player_loop.h\"|1"
  "src/input/planted.h|#include \"run/player_loop.h\"|1"
  "src/run/planted.h|#include \"shell/dos_name.h\"|1"
  "src/model/planted.h|#include \"input/player_record.h\"|1"
  "src/base/planted.h|#include \"model/player_table.h\"|1"
  "src/base/planted.h|#include <platform/files/file_system.h>|1"
  "src/ranking/planted.h|#include \"input/player_record.h\"|0"
  "src/model/planted.h|#include \"base/file_name.h\"|0"
  "src/output/planted.h|#include \"ranking/top_ten.h\"|0"
  "src/run/planted.cpp|#include \"output/progress_line.h\"|0"
  "src/shell/planted.cpp|#include \"output/shown_name.h\"|0"
  "src/input/planted_test.cpp|#include \"run/player_loop.h\"|0"
  "src/input/planted.cpp|#include \"platform/posix/posix_file_system.h\"|1"
  "src/platform/files/planted.h|#include <platform/posix/posix_file_system.h>|1"
  "src/run/main.cpp|#include \"platform/posix/posix_file_system.h\"|1"
  "src/platform/posix/planted.cpp|#include \"platform/posix/posix_file_system.h\"|0"
  "src/platform/platform_factory.cpp|#include \"platform/posix/posix_file_system.h\"|0"
  "src/input/planted.cpp|#include \"platform/stops/stops.h\"|1"
  "src/platform/posix/planted.cpp|#include \"platform/stops/stops.h\"|0"
  "src/run/planted.cpp|#include <unistd.h>|1"
  "src/shell/planted.h|#include <sys/stat.h>|1"
  "src/platform/planted.h|#include <signal.h>|1"
  "src/platform/platform_factory.cpp|#include <poll.h>|1"
  "src/platform/posix/planted.cpp|#include <sys/stat.h>|0"
  "src/run/planted.cpp|#include <csignal>|0"
  "src/run/planted.cpp|#include <windows.h>|1"
  "src/platform/posix/planted.cpp|#include <Windows.h>|1"
  "src/platform/windows/planted.cpp|#include <windows.h>|0"
  "src/platform/windows/planted.cpp|#include <fcntl.h>|0"
  "src/platform/platform_factory.cpp|#include \"platform/windows/windows_console.h\"|1"
  "src/platform/windows/planted.cpp|#include \"platform/windows/windows_console.h\"|0"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$entry"
  rm -rf "$copy/tree"
  mkdir -p "$copy/tree"
  cp -r "$source_dir/src" "$source_dir/.ci" "$copy/tree/"
  mkdir -p "$(dirname "$copy/tree/$file")"
  printf '#pragma once\n\n%s\n' "$line" >"$copy/tree/$file"
  got=0
  bash "$copy/tree/.ci/check-layers" 2>"$copy/said" || got=1
  if [[ $got != "$want" ]]; then
    echo "FAIL: $file with $line: check ended $got, want $want" >&2
    cat "$copy/said" >&2
    failures=1
  elif [[ $want == 1 ]] && ! grep -qF "$file:3: $line" "$copy/said"; then
    echo "FAIL: $file with $line: the check did not name the planted line" >&2
    cat "$copy/said" >&2
    failures=1
  fi
done
exit "$failures"

#!/usr/bin/env bash
# tobulletin.exe end to end under Wine, on copies of the sample board: a usage error, a missing
# configuration, a bulletin that another process holds open while the run replaces it, and
# Ctrl+C while the interpreter lists.
#
# Usage: tests/windows/e2e.sh BUILD
# BUILD is a Windows build tree with the tests (src/tobulletin.exe, tests/hold_file.exe and
# tests/slow_interpreter.exe); WINEPREFIX names a prefix that is set up, with a persistent
# wineserver running for it.
set -euo pipefail
source=$(realpath "$(dirname "$0")/../..")
build=$(realpath "$1")
: "${WINEPREFIX:?name the Wine prefix to run tobulletin.exe in}"
wine=/usr/lib/wine/wine64
program=$build/src/tobulletin.exe
holder=$build/tests/hold_file.exe
scratch=$(mktemp -d)
failures=0
comspecSet=

# Every Wine process gets a cron job's environment; Wine sets COMSPEC to its own cmd.exe.
inCronsEnvironment=(env -i PATH=/usr/bin:/bin TZ=UTC HOME="$HOME" WINEPREFIX="$WINEPREFIX"
  WINEDEBUG=-all)
inWine() {
  "${inCronsEnvironment[@]}" "$wine" "$@"
}

# Wine takes COMSPEC from its registry over the environment: a test that names its own
# interpreter there takes it out again, also when the script ends early.
setComspec() {
  inWine reg add 'HKCU\Environment' /v COMSPEC /d "$1" /f >/dev/null 2>&1
  comspecSet=yes
}
unsetComspec() {
  inWine reg delete 'HKCU\Environment' /v COMSPEC /f >/dev/null 2>&1
  comspecSet=
}
cleanUp() {
  [[ -z $comspecSet ]] || unsetComspec || true
  rm -rf "$scratch"
}
trap cleanUp EXIT

# newBoard NAME: a copy of the sample board, with old bulletins in place; its path.
newBoard() {
  local board=$scratch/$1
  cp -a "$source/examples/board" "$board"
  printf 'old colour bulletin\r\n' >"$board/TOPTEN.ANS"
  printf 'old plain bulletin\r\n' >"$board/TOPTEN.ASC"
  echo "$board"
}

# run BOARD ARGUMENT...: tobulletin.exe in BOARD, its input empty as under cron; sets `status`,
# and leaves its output in BOARD.out and BOARD.err.
run() {
  local board=$1
  shift
  status=0
  (cd "$board" && inWine "$program" "$@") </dev/null >"$board.out" 2>"$board.err" || status=$?
}

# expect TEST WHAT COMMAND...: one check of TEST; a failed one is named with WHAT.
expect() {
  local test=$1 what=$2
  shift 2
  if "$@"; then return 0; fi
  echo "FAIL $test: $what" >&2
  failures=$((failures + 1))
}

# temporaries BOARD: the temporaries and backups of a replacement left in BOARD.
temporaries() {
  find "$1" -maxdepth 1 -name '.tobulletin.*' ! -name .tobulletin.lock -printf '%f\n'
}

# errHas BOARD TEXT: whether the run's standard error holds TEXT.
errHas() {
  grep -qaF -- "$2" "$1.err"
}

# hold BOARD FILE SHARE: hold_file.exe holds FILE open in BOARD, sharing SHARE, until release;
# what it says goes to BOARD.held.
hold() {
  mkfifo "$1.stdin"
  (cd "$1" && inWine "$holder" "$2" "$3") <"$1.stdin" >"$1.held" 2>&1 &
  holderPid=$!
  exec {holderInput}>"$1.stdin"
  for _ in $(seq 100); do
    ! grep -q '^holding' "$1.held" || return 0
    sleep 0.1
  done
  echo "hold_file never held $2: $(cat "$1.held")" >&2
  return 1
}

# release: the holder lets go, and says what it read of the file then.
release() {
  exec {holderInput}>&-
  wait "$holderPid"
}

testUsageError() {
  local board
  board=$(newBoard usage)
  run "$board" --frobnicate
  expect usage "status $status, not 2" test "$status" = 2
  expect usage "no cause naming --frobnicate" errHas "$board" frobnicate
}

testMissingConfiguration() {
  local board
  board=$(newBoard missing)
  run "$board" NOSUCH.CFG
  expect missing "status $status, not 1" test "$status" = 1
  expect missing "no cause naming NOSUCH.CFG: $(cat "$board.err")" \
    errHas "$board" "configuration file NOSUCH.CFG"
}

# A caller's door that shares the bulletin for reading only keeps it: after the retries the
# run ends in the trap, and the old bulletin stays whole.
testHeldSharingRead() {
  local board
  board=$(newBoard held-read)
  hold "$board" TOPTEN.ANS read
  run "$board" BULLETIN.CFG
  release
  expect held-read "status $status, not 1" test "$status" = 1
  expect held-read "no cause naming TOPTEN.ANS: $(cat "$board.err")" errHas "$board" TOPTEN.ANS
  expect held-read "the old bulletin changed" \
    cmp -s "$board/TOPTEN.ANS" <(printf 'old colour bulletin\r\n')
  expect held-read "temporaries left: $(temporaries "$board")" test -z "$(temporaries "$board")"
}

# One that shares delete as well lets the run replace it, and goes on reading the old one.
testHeldSharingReadAndDelete() {
  local board reference
  reference=$(newBoard reference)
  run "$reference" BULLETIN.CFG
  board=$(newBoard held-delete)
  hold "$board" TOPTEN.ANS read-delete
  run "$board" BULLETIN.CFG
  release
  expect held-delete "status $status, not 0: $(cat "$board.err")" test "$status" = 0
  expect held-delete "not replaced" cmp -s "$board/TOPTEN.ANS" "$reference/TOPTEN.ANS"
  expect held-delete "the holder did not read the old bulletin" \
    grep -qaF 'old colour bulletin' "$board.held"
  expect held-delete "temporaries left: $(temporaries "$board")" test -z "$(temporaries "$board")"
}

# Ctrl+C while the interpreter lists: the run removes what it made, ends its interpreter and
# ends with the status of a program stopped by Ctrl+C, 0xC000013A, whose low byte a Unix
# parent sees. The interpreter marks its start, then beats until it is ended.
testCtrlCWhileListing() {
  local board slow=$scratch/slow
  board=$(newBoard stopped)
  rm "$board/TOPTEN.ANS" "$board/TOPTEN.ASC"
  mkdir "$slow"
  cp "$build/tests/slow_interpreter.exe" "$slow/"
  setComspec "Z:${slow//\//\\}\\slow_interpreter.exe"
  # Started by exec, so that its process is the one Ctrl+C is sent to.
  (cd "$board" && exec "${inCronsEnvironment[@]}" "$wine" "$program" BULLETIN.CFG) \
    </dev/null >"$board.out" 2>"$board.err" &
  local run=$!
  for _ in $(seq 200); do
    [[ ! -e $slow/started.txt ]] && kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  kill -INT "$run" 2>/dev/null || true
  status=0
  wait "$run" || status=$?
  unsetComspec
  expect ctrl-c "the interpreter never started" test -e "$slow/started.txt"
  expect ctrl-c "status $status, not 58: $(cat "$board.err")" test "$status" = 58
  local left
  left=$(find "$board" -maxdepth 1 \( -iname userlist.txt -o -iname 'TOPTEN.*' \) -printf '%f\n')
  expect ctrl-c "left behind: $left $(temporaries "$board")" \
    test -z "$left$(temporaries "$board")"
  local before after
  sleep 1
  before=$(stat -c %s "$slow/beat.txt" 2>/dev/null || echo 0)
  sleep 1
  after=$(stat -c %s "$slow/beat.txt" 2>/dev/null || echo 0)
  expect ctrl-c "the interpreter still runs" test "$before" = "$after"
}

for test in testUsageError testMissingConfiguration testHeldSharingRead \
  testHeldSharingReadAndDelete testCtrlCWhileListing; do
  before=$failures
  "$test"
  ((failures > before)) || echo "ok ${test#test}"
done
((failures == 0)) || { echo "$failures checks failed" >&2; exit 1; }
echo "windows: every end-to-end test passed"

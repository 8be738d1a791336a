#!/usr/bin/env bash
# tobulletin.exe end to end under Wine, on copies of the sample board: a usage error, a missing
# configuration, a bulletin that another process holds open while the run replaces it, and
# Ctrl+C while the interpreter lists: the run removes what it made, ends its interpreter and
# ends with the status of a program stopped by Ctrl+C, 0xC000013A, whose low byte a Unix
# parent sees. The interpreter marks its start, then beats until it is ended.
testCtrlCWhileListing() {
  local board slow=$scratch/slow
  board=$(newBoard stopped)
  rm "$board/TOPTEN.ANS" "$board/TOPTEN.ASC"
  mkdir "$slow"
  cp "$build/tests/slow_interpreter.exe" "$slow/"
  # Wine takes COMSPEC from its registry over the environment.
  inWine reg add 'HKCU\Environment' /v COMSPEC /d "Z:${slow//\//\\}\\slow_interpreter.exe" /f \
    >/dev/null 2>&1
  comspecSet=yes
  (cd "$board" && exec env -i PATH=/usr/bin:/bin TZ=UTC HOME="$HOME" WINEPREFIX="$WINEPREFIX" \
    WINEDEBUG=-all "$wine" "$program" BULLETIN.CFG) </dev/null >"$board.out" 2>"$board.err" &
  local run=$!
  for _ in $(seq 200); do
    [[ ! -e $slow/started.txt ]] && kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  kill -INT "$run" 2>/dev/null || true
  status=0
  wait "$run" || status=$?
  inWine reg delete 'HKCU\Environment' /v COMSPEC /f >/dev/null 2>&1
  comspecSet=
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

#!/usr/bin/env bash
# Times whole runs of tobulletin against the floor (bench/floor.c) on boards of 500, 5,000 and
# 50,000 players, and one of 50,000 with lower-case file names, and prints a Markdown table of
# time, ratio to the floor, peak memory and system calls per player. Boards and measurements
# go to build/bench; progress goes to standard error, the table to standard output.
# BENCH_RUNS sets the timed runs per board (10).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly runs=${BENCH_RUNS:-10}
readonly scratch=$PWD/build/bench
# Copies of the built programs, so that a rebuild of the tree during the benchmark changes nothing.
readonly program=$scratch/bin/tobulletin
readonly helper=$scratch/bin/tobulletin-shell
readonly floor=$scratch/floor
readonly listing_command='dir users\*.dat >userlist.txt'
# With the listing made beforehand, this interpreter lets a run be measured without the helper.
readonly no_interpreter=/bin/true

install_missing_tools() {
  local missing=()
  command -v hyperfine >/dev/null || missing+=(hyperfine)
  [[ -x /usr/bin/time ]] || missing+=(time)
  command -v strace >/dev/null || missing+=(strace)
  if ((${#missing[@]} == 0)); then return; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" </dev/null
}

make_listing() {
  "$helper" /C "$listing_command"
}

# time_runs RESULT NAME COMMAND: median and spread of whole runs, the listing helper included.
time_runs() {
  hyperfine --shell=none --style=none --warmup 3 --runs "$runs" --export-json "$1/$2.json" \
    "$3" >/dev/null
}

# peak_memory RESULT NAME COMMAND...: maximum resident set size of the command alone.
peak_memory() {
  local result=$1 name=$2
  shift 2
  /usr/bin/time -v -o "$result/$name.rss" "$@" >/dev/null
}

# system_calls RESULT NAME COMMAND...: strace -c of the program alone and of the whole run.
system_calls() {
  local result=$1 name=$2
  shift 2
  strace -c -U name,calls,errors -o "$result/$name.calls" "$@" >/dev/null
  strace -f -c -U name,calls,errors -o "$result/$name-run.calls" "$@" >/dev/null
}

# measure BOARD PLAYERS LABEL [--lower-case]: makes the board and measures tobulletin on it, and
# the floor too on a board named in capitals.
measure() {
  local board=$scratch/boards/$1 result=$scratch/results/$1 players=$2 label=$3
  local lower_case=false
  [[ ${4:-} == --lower-case ]] && lower_case=true
  echo "bench: $label" >&2
  python3 bench/make_board.py "$board" "$players" ${4:+"$4"}
  rm -rf "$result"
  mkdir -p "$result"
  printf '{"players": %d, "label": "%s", "lower_case": %s}\n' "$players" "$label" "$lower_case" \
    >"$result/board.json"
  (
    cd "$board"
    time_runs "$result" tobulletin "$program bulletin.cfg"
    if [[ $lower_case == false ]]; then
      time_runs "$result" floor "$floor $helper FLOOR.ANS FLOOR.ASC"
      make_listing
      peak_memory "$result" floor "$floor" "$no_interpreter" FLOOR.ANS FLOOR.ASC
      system_calls "$result" floor "$floor" "$helper" FLOOR.ANS FLOOR.ASC
    fi
    make_listing
    COMSPEC=$no_interpreter peak_memory "$result" tobulletin "$program" bulletin.cfg
    peak_memory "$result" helper "$helper" /C "$listing_command"
    rm userlist.txt
    system_calls "$result" tobulletin "$program" bulletin.cfg
    strace -y -e trace=openat,read,pread64,write,close -o "$result/files.trace" \
      "$program" bulletin.cfg >/dev/null
  )
}

install_missing_tools
unset COMSPEC
cmake --workflow --preset build >&2
mkdir -p "$scratch/bin"
cp build/default/src/tobulletin build/default/src/tobulletin-shell "$scratch/bin/"
built_from="tobulletin at commit $(git rev-parse --short HEAD), built by the build preset"
if [[ -n $(git status --porcelain -- src CMakeLists.txt) ]]; then
  built_from+=" with uncommitted changes in src/"
fi
built_from+="."
"${CC:-cc}" -O2 -std=c11 -Wall -Wextra -o "$floor" bench/floor.c

measure p500 500 "500"
measure p5000 5000 "5,000"
measure p50000 50000 "50,000"
measure p50000-lower 50000 "50,000, lower-case names" --lower-case
# The lower-case board is set beside the floor of the board named in capitals.
cp "$scratch"/results/p50000/floor* "$scratch/results/p50000-lower/"

echo "$built_from"
echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "Linux $(uname -r), $(findmnt -n -o FSTYPE -T "$scratch") file system;" \
  "$runs timed runs per board after 3 warm-up runs."
echo
python3 bench/summarise.py "$scratch/results" p500 p5000 p50000 p50000-lower

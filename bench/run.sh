#!/usr/bin/env bash
# Times whole runs of tobulletin against the two floors (bench/floor.c: five reads of each
# player file, and one) and prints Markdown tables of time, ratios to the floors, peak memory
# and system calls per player. Boards and measurements go to build/bench; progress goes to
# standard error, the tables to standard output.
#
#     bench/run.sh [BOARD...]
#
# A BOARD is a number of players, with "-lower" after it for file names in small letters; the
# boards come from the arguments, else from BENCH_BOARDS, else the default list below.
# BENCH_RUNS sets the timed runs per board (10); boards above 50,000 players take
# BENCH_LARGE_RUNS (3), so the whole benchmark stays near a quarter of an hour.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly default_boards="200 500 5000 50000 50000-lower 500000"
read -r -a boards <<<"${*:-${BENCH_BOARDS:-$default_boards}}"
readonly runs=${BENCH_RUNS:-10}
readonly large_runs=${BENCH_LARGE_RUNS:-3}
readonly warmup=3
readonly scratch=$PWD/build/bench
# Copies of the built programs, so that a rebuild of the tree during the benchmark changes nothing.
readonly program=$scratch/bin/tobulletin
readonly helper=$scratch/bin/tobulletin-shell
readonly floor=$scratch/floor
readonly alternate=$PWD/bench/alternate.py
readonly listing_command='dir users\*.dat >userlist.txt'
# A run deletes any listing before its interpreter starts; this one puts back a listing made
# beforehand (saved-listing.txt), so that a run can be measured without the helper.
readonly saved_listing_interpreter=$scratch/bin/saved-listing

install_missing_tools() {
  local missing=()
  [[ -x /usr/bin/time ]] || missing+=(time)
  command -v strace >/dev/null || missing+=(strace)
  if ((${#missing[@]} == 0)); then return; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" </dev/null
}

make_listing() {
  "$helper" /C "$listing_command"
  mv userlist.txt saved-listing.txt
}

# peak_memory RESULT NAME COMMAND...: the largest resident set of the command and of the
# children it waited for, such as the listing helper, in KiB.
peak_memory() {
  local result=$1 name=$2
  shift 2
  /usr/bin/time -f %M -o "$result/$name.rss" "$@" >/dev/null
}

# system_calls RESULT NAME COMMAND...: strace -c of the program alone and of the whole run.
system_calls() {
  local result=$1 name=$2
  shift 2
  strace -c -U name,calls,errors -o "$result/$name.calls" "$@" >/dev/null
  strace -f -c -U name,calls,errors -o "$result/$name-run.calls" "$@" >/dev/null
}

# measure BOARD: makes the board and measures tobulletin and, on a board named in capitals,
# the floors on it.
measure() {
  local board=$scratch/boards/$1 result=$scratch/results/$1 players=${1%-lower}
  local lower_case=false label timed_runs=$runs board_options=()
  if [[ $1 == *-lower ]]; then
    lower_case=true
    board_options=(--lower-case)
  fi
  label=$(printf "%'d" "$players")
  [[ $lower_case == true ]] && label+=", lower-case names"
  ((players > 50000)) && timed_runs=$large_runs
  echo "bench: $label" >&2
  python3 bench/make_board.py "$board" "$players" "${board_options[@]}"
  rm -rf "$result"
  mkdir -p "$result"
  printf '{"players": %d, "label": "%s", "lower_case": %s, "runs": %d}\n' \
    "$players" "$label" "$lower_case" "$timed_runs" >"$result/board.json"
  (
    cd "$board"
    local timed=("tobulletin=$program bulletin.cfg")
    if [[ $lower_case == false ]]; then
      timed+=("floor=$floor $helper FLOOR.ANS FLOOR.ASC"
        "floor-one-read=$floor --one-read $helper FLOOR.ANS FLOOR.ASC")
    fi
    python3 "$alternate" "$result" "$timed_runs" "$warmup" "${timed[@]}"
    peak_memory "$result" tobulletin "$program" bulletin.cfg
    [[ $lower_case == false ]] && peak_memory "$result" floor "$floor" "$helper" FLOOR.ANS FLOOR.ASC
    make_listing
    COMSPEC=$saved_listing_interpreter peak_memory "$result" tobulletin-alone "$program" bulletin.cfg
    peak_memory "$result" helper "$helper" /C "$listing_command"
    rm userlist.txt saved-listing.txt
    # Under strace a run of half a million players takes minutes, and the calls per player are
    # the same at every size.
    ((players > 50000)) && return
    if [[ $lower_case == false ]]; then
      system_calls "$result" floor "$floor" "$helper" FLOOR.ANS FLOOR.ASC
      system_calls "$result" floor-one-read "$floor" --one-read "$helper" FLOOR.ANS FLOOR.ASC
    fi
    system_calls "$result" tobulletin "$program" bulletin.cfg
    # The file-by-file log is kept of the first board alone: at half a million players it
    # would run to millions of lines.
    if [[ $1 == "${boards[0]}" ]]; then
      strace -f -y -e trace=openat,read,pread64,write,close,linkat,renameat -o "$result/files.trace" \
        "$program" bulletin.cfg >/dev/null
    fi
  )
}

install_missing_tools
unset COMSPEC
cmake --workflow --preset build >&2
mkdir -p "$scratch/bin"
cp build/default/src/tobulletin build/default/src/tobulletin-shell "$scratch/bin/"
printf '#!/bin/sh\nexec cp saved-listing.txt userlist.txt\n' >"$saved_listing_interpreter"
chmod +x "$saved_listing_interpreter"
built_from="tobulletin at commit $(git rev-parse --short HEAD), built by the build preset"
if [[ -n $(git status --porcelain -- src CMakeLists.txt) ]]; then
  built_from+=" with uncommitted changes in src/"
fi
built_from+="."
"${CC:-cc}" -O2 -std=c11 -Wall -Wextra -o "$floor" bench/floor.c

for board in "${boards[@]}"; do measure "$board"; done
# A lower-case board is set beside the floors of the board of as many players named in capitals.
for board in "${boards[@]}"; do
  if [[ $board == *-lower && -d $scratch/results/${board%-lower} ]]; then
    cp "$scratch"/results/"${board%-lower}"/floor* "$scratch/results/$board/"
  fi
done

echo "$built_from"
echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "Linux $(uname -r), $(findmnt -n -o FSTYPE -T "$scratch") file system, load average" \
  "$(cut -d' ' -f1-3 /proc/loadavg) at the end; $runs alternating timed runs per board" \
  "($large_runs above 50,000 players) after $warmup warm-up rounds."
echo "Made by: bash bench/run.sh ${boards[*]}"
echo
python3 bench/summarise.py "$scratch/results" "${boards[@]}"

#!/usr/bin/env bash
# Times whole runs of tobulletin against the floors (bench/floor.c: five reads of each player
# file, one, and the strict one-read floor that parses no listing) and prints Markdown tables
# of time, ratios to the floors, peak memory and system calls per player. Boards and
# measurements go to build/bench; progress goes to standard error, the tables to standard
# output.
#
#     bench/run.sh [BOARD...]
#     bench/run.sh --cold [BOARD...]
#
# A BOARD is a number of players, with "-lower" after it for file names in small letters; the
# boards come from the arguments, else from BENCH_BOARDS, else the default list below.
# BENCH_RUNS sets the timed runs per board (20); boards above 50,000 players take
# BENCH_LARGE_RUNS (3), so the whole benchmark stays near a quarter of an hour.
#
# --cold drops the page cache before each run (as root; where /proc/sys/vm/drop_caches cannot
# be written it says so and measures nothing) and times tobulletin beside the read-ahead floor
# (floor.c --one-read --ahead, with tobulletin's window of 128) and the one-at-a-time floor
# (--one-read), the read-ahead floor at the windows of BENCH_WINDOWS, the listing helper alone,
# and the helper's stat pass in other orders (bench/stat_order.c). Its boards come from the
# arguments, else from BENCH_COLD_BOARDS (5000 50000); BENCH_COLD_RUNS sets the runs (5).
set -euo pipefail
cd "$(dirname "$0")/.."

cold=false
if [[ ${1:-} == --cold ]]; then
  cold=true
  shift
fi
readonly cold
readonly default_boards="200 500 5000 50000 50000-lower 200000 500000"
if [[ $cold == true ]]; then
  read -r -a boards <<<"${*:-${BENCH_COLD_BOARDS:-5000 50000}}"
else
  read -r -a boards <<<"${*:-${BENCH_BOARDS:-$default_boards}}"
fi
readonly runs=${BENCH_RUNS:-20}
readonly large_runs=${BENCH_LARGE_RUNS:-3}
readonly cold_runs=${BENCH_COLD_RUNS:-5}
readonly windows=${BENCH_WINDOWS:-16 64 256 512}
readonly run_window=128 # tobulletin's own, kReadAhead in src/run/player_loop.cpp
readonly warmup=3
readonly scratch=$PWD/build/bench
# Copies of the built programs, so that a rebuild of the tree during the benchmark changes nothing.
readonly program=$scratch/bin/tobulletin
readonly helper=$scratch/bin/tobulletin-shell
readonly floor=$scratch/floor
readonly stat_order=$scratch/stat_order
readonly alternate=$PWD/bench/alternate.py
readonly listing_command='dir users\*.dat >userlist.txt'
# A run deletes any listing before its interpreter starts; this one puts back a listing made
# beforehand (saved-listing.txt), so that a run can be measured without the helper.
readonly saved_listing_interpreter=$scratch/bin/saved-listing
# The listing helper alone, as a run starts it, its listing removed.
readonly helper_alone=$scratch/bin/helper-alone
readonly drop_caches=/proc/sys/vm/drop_caches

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
        "floor-one-read=$floor --one-read $helper FLOOR.ANS FLOOR.ASC"
        "floor-strict=$floor --strict $helper FLOOR.ANS FLOOR.ASC")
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
      strace -f -y -e trace=openat,read,pread64,preadv2,fadvise64,write,close,linkat,renameat \
        -o "$result/files.trace" \
        "$program" bulletin.cfg >/dev/null
    fi
  )
}

# measure_cold BOARD: makes the board and times the runs, each on a page cache just dropped.
measure_cold() {
  local board=$scratch/boards/$1 result=$scratch/cold/$1 players=$1
  echo "bench: $(printf "%'d" "$players") players, cold" >&2
  python3 bench/make_board.py "$board" "$players"
  rm -rf "$result"
  mkdir -p "$result"
  printf '{"players": %d, "label": "%s", "runs": %d, "window": %d, "windows": [%s]}\n' \
    "$players" "$(printf "%'d" "$players")" "$cold_runs" "$run_window" \
    "$(tr ' ' ',' <<<"$windows")" >"$result/board.json"
  (
    cd "$board"
    local timed=("tobulletin=$program bulletin.cfg"
      "floor-ahead-$run_window=$floor --one-read --ahead=$run_window $helper FLOOR.ANS FLOOR.ASC"
      "floor-one-read=$floor --one-read $helper FLOOR.ANS FLOOR.ASC"
      "helper=$helper_alone"
      "stat-name=$stat_order name users" "stat-inode=$stat_order inode users"
      "stat-directory=$stat_order directory users" "stat-name-16=$stat_order name 16 users")
    for window in $windows; do
      timed+=("floor-ahead-$window=$floor --one-read --ahead=$window $helper FLOOR.ANS FLOOR.ASC")
    done
    python3 "$alternate" --drop-caches "$result" "$cold_runs" 1 "${timed[@]}"
  )
}

# The device under the benchmark's boards, as lsblk names it.
device_of() {
  local source
  source=$(findmnt -n -o SOURCE -T "$1")
  lsblk -s -n -d -o NAME,ROTA,SIZE,TYPE,MODEL "$source" 2>/dev/null | tail -1 |
    awk '{model = ""; for (i = 5; i <= NF; ++i) model = model " " $i;
          printf "%s (%s, rotational %s, %s%s)", $1, $4, $2, $3, model}'
}

if [[ $cold == true ]] && ! { sync && echo 3 >"$drop_caches"; } 2>/dev/null; then
  echo "bench: cold mode skipped: cannot write $drop_caches (it needs root, on a machine that" \
    "lets the page cache be dropped)" >&2
  exit 0
fi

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

if [[ $cold == true ]]; then
  "${CC:-cc}" -O2 -std=c11 -Wall -Wextra -pthread -o "$stat_order" bench/stat_order.c
  printf '#!/bin/sh\n"%s" /C '"'"'dir users\\*.dat >userlist.txt'"'"' && rm userlist.txt\n' \
    "$helper" >"$helper_alone"
  chmod +x "$helper_alone"
  for board in "${boards[@]}"; do measure_cold "$board"; done
  echo "$built_from"
  echo "Machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
    "Linux $(uname -r), $(findmnt -n -o FSTYPE -T "$scratch") file system on" \
    "$(device_of "$scratch"), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end;" \
    "$cold_runs alternating runs per board after 1 warm-up round, the page cache dropped" \
    "before each; $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo "Made by: bash bench/run.sh --cold ${boards[*]}"
  echo
  python3 bench/summarise.py --cold "$scratch/cold" "${boards[@]}"
  exit 0
fi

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
  "($large_runs above 50,000 players) after $warmup warm-up rounds; $(date -u '+%Y-%m-%d %H:%M UTC')."
echo "Made by: bash bench/run.sh ${boards[*]}"
echo
python3 bench/summarise.py "$scratch/results" "${boards[@]}"

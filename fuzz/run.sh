#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time (FUZZ_SECONDS, 60 by default) over a
# copy of its seed corpus in the build tree, so the source tree never changes. Any finding (a
# crash, a broken invariant, a leak, an input that hangs) fails the run; its input is kept in
# build/fuzz/runs/<target>/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build=build/fuzz

cmake --preset fuzz
cmake --build --preset fuzz

passed=0
failed=()
for source in fuzz/*_fuzzer.cpp; do
  target="$(basename "$source" .cpp)"
  work="$build/runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp fuzz/corpus/"$target"/* "$work/corpus/"
  echo "fuzz: $target for ${seconds}s"
  # libFuzzer's progress goes to a log; only a finding shows it whole.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/corpus" </dev/null >"$work/log" 2>&1; then
    passed=$((passed + 1))
    grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
  else
    failed+=("$target")
    cat "$work/log"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: findings in ${failed[*]}; inputs are in $build/runs/<target>/findings/" >&2
fi
echo "fuzz: $passed passed, ${#failed[@]} failed"
((${#failed[@]} == 0))

#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short, bounded time,
# starting from the committed seeds. Any crash, leak or sanitizer report fails.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_EACH="${FUZZ_SECONDS_EACH:-25}"

cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DTALLYFORGE_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build-fuzz"

declare -A seeds=([TeamLine]=team_line [BracketsFile]=brackets_file [RosterFile]=roster_file [Number]=number
               [ResultsFile]=results_file [ForecastFile]=forecast_file)
for target in TeamLine BracketsFile RosterFile Number ResultsFile ForecastFile; do
  work="$ROOT/build-fuzz/corpus/$target"
  mkdir -p "$work"
  log="$ROOT/build-fuzz/$target.log"
  if "$ROOT/build-fuzz/tests/fuzz/Fuzz$target" -max_total_time="$SECONDS_EACH" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 "$work" "$ROOT/tests/fuzz/seeds/${seeds[$target]}" \
       >"$log" 2>&1; then
    echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no findings"
  else
    tail -n 60 "$log"
    echo "fuzz $target: FAILED"
    exit 1
  fi
done

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Zunpo developers
# SPDX-License-Identifier: MIT
# The default suites on a busy machine: built once, then run three times in a
# row with as many tests at once as there are cores, while stress-ng keeps
# half the cores busy beside them. Not part of CI: it takes a while and loads
# the whole machine. Ends with one line per run and status 1 if any failed.
#
#   tests/stress.sh [RUNS]
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
cores=$(nproc)
if ! command -v stress-ng >/dev/null; then
  echo "stress.sh: stress-ng is not installed (bash scripts/setup.sh --test)" >&2
  exit 1
fi
cmake --preset default >/dev/null && cmake --build --preset default || exit 1

stress-ng --cpu $((cores / 2)) --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null' EXIT

results=()
status=0
for run in $(seq "$runs"); do
  started=$(date +%s)
  rm -f build/Testing/Temporary/LastTestsFailed.log
  if ctest --test-dir build -j"$cores" --output-on-failure >"build/stress-$run.log" 2>&1; then
    outcome=passed
  else
    outcome="FAILED: $(cut -d: -f2- build/Testing/Temporary/LastTestsFailed.log 2>/dev/null |
      paste -sd' ')"
    status=1
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "build/stress-$run.log")
  results+=("run $run: $outcome, $summary, $(($(date +%s) - started)) s (build/stress-$run.log)")
  echo "${results[-1]}"
done
echo "stress.sh: $runs runs with ctest -j$cores beside stress-ng --cpu $((cores / 2)):"
printf '  %s\n' "${results[@]}"
exit $status

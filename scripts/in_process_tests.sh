#!/usr/bin/env bash
# Runs every test binary of a build tree once with all its tests in one process, shuffled and
# repeated, so a test that leans on state left by another, or on running first, fails here.
# scripts/in_process_tests.sh [BUILD_DIR]. The binaries are the ones CTest knows, so a new
# test binary is included as soon as it is added with velbora_test().
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=${TEST_JOBS:-8}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# CTest lists each discovered test as "<binary> --gtest_filter=..."; keep the binaries.
mapfile -t binaries < <(ctest --test-dir "$build" -N -V 2>/dev/null |
  sed -n 's/^[0-9]*: Test command: \([^ ]*\) "--gtest_filter=.*/\1/p' | sort -u)
if [ "${#binaries[@]}" -eq 0 ]; then
  echo "in-process: CTest lists no test binary in $build" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Leaves the binary's output in LOG and its exit status in LOG.rc.
run_one() {
  local bin=$1 log=$2 rc=0
  # The working folder is the binary's own, as under CTest.
  (cd "$(dirname "$bin")" && timeout 900 "$bin" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1) \
    >"$log" 2>&1 || rc=$?
  echo "$rc" >"$log.rc"
}

for bin in "${binaries[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$bin" "$logs/$(basename "$bin").log" &
done
wait

failed=()
for bin in "${binaries[@]}"; do
  [ "$(cat "$logs/$(basename "$bin").log.rc" 2>/dev/null)" = 0 ] || failed+=("$bin")
done

for bin in "${failed[@]}"; do
  echo "== in-process run FAILED: $bin"
  grep -E "FAILED|Failure|rror" "$logs/$(basename "$bin").log" | sort | uniq | head -40
done
if [ "${#failed[@]}" -ne 0 ]; then
  echo "in-process: ${#failed[@]} of ${#binaries[@]} binaries failed"
  exit 1
fi
echo "in-process: ${#binaries[@]} binaries passed, shuffled and repeated in one process each"

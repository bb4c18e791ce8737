#!/usr/bin/env bash
# Instructions per frame of each busy scene: runs bench_scenes under callgrind, which dumps the
# counts of a few frames per scene, and prints one line per scene.
# Usage: bench/display/scene_instructions.sh [BUILD_DIR] [BENCHMARK_FILTER]
set -euo pipefail
build=${1:-build}
filter=${2:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
  "$build/bench/display/bench_scenes" --benchmark_filter="$filter" --benchmark_min_time=0.001 \
  >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
frames=4 # INSTRUCTION_FRAMES in scene_bench.cpp
for f in "$out"/cg.*; do
  tag=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  [[ $tag == *:* ]] || continue # the scenes' own dumps, not the one at exit
  total=$(sed -n 's/^summary: //p' "$f" | awk '{print $1}')
  [ -n "$total" ] || total=$(sed -n 's/^totals: //p' "$f" | awk '{print $1}')
  printf '%-32s %8.1f M instructions a frame\n' "$tag" "$(echo "$total / $frames / 1000000" | bc -l)"
done | sort

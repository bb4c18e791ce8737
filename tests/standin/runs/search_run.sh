#!/usr/bin/env bash
# Runs the search overlay headless against the stand-in server at two screen sizes and checks
# that the question's picture came from the server each time its hit was shown.
set -euo pipefail
standin=$1 velbora=$2 here=$3 shots=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/out.txt"; exit 1; }
for size in 1920x1200 2600x1200; do
  docs=$work/docs-$size
  mkdir -p "$docs"
  cp "$here/search_topic_data.json" "$docs/Search_Topic_data.json"
  shot=${shots:-$work}/search-$size.png
  sed "s|@SHOT@|$shot|" "$here/search.txt" > "$work/search.txt"
  status=0
  "$standin" --documents "$docs" --journal "$work/journal-$size.txt" --max-seconds 100 -- \
    "$velbora" --headless --network real --size "$size" --documents "$docs" \
    --script "$work/search.txt" > "$work/out.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "the run at $size exited with $status"
  tail -1 "$work/out.txt" | grep -qx "script passed" || fail "the script at $size did not pass"
  gets=$(grep -c '"path":"/Questions/images/red_car_rally.png"' "$work/journal-$size.txt" || true)
  # Shown twice: at the first result and again when the drags come back to it.
  [ "$gets" -eq 2 ] || fail "expected two picture requests at $size, the server saw $gets"
  [ -s "$shot" ] || fail "no screenshot at $size"
done
echo "search run: the query, its picture from the server and the pages at both sizes"

#!/bin/bash
# A headless run stopped by SIGTERM or SIGINT in the middle of a very long wait ends at once,
# with its exit save. Usage: stop_signal_run.sh VELBORA
game="$1"
status=0
for sig in TERM INT; do
  d=$(mktemp -d)
  printf 'wait 100000000000\n' > "$d/script.txt"
  "$game" --headless --documents "$d/docs" --script "$d/script.txt" > "$d/out" 2> "$d/err" &
  pid=$!
  # The handlers are in place before the settings load.
  for _ in $(seq 300); do
    grep -q "loading state" "$d/err" && break
    sleep 0.1
  done
  kill -s "$sig" "$pid"
  ended=no
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2> /dev/null; then ended=yes; break; fi
    sleep 0.1
  done
  if [ "$ended" = no ]; then
    echo "SIG$sig: the run did not end"
    kill -9 "$pid"
    status=1
  fi
  wait "$pid"
  rc=$?
  want=$((128 + $(kill -l "$sig")))
  if [ "$ended" = yes ] && [ "$rc" -ne "$want" ]; then
    echo "SIG$sig: exit status $rc, not $want"
    status=1
  fi
  if ! grep -q '"decade"' "$d/docs/Defaults.json" 2> /dev/null; then
    echo "SIG$sig: no exit save"
    status=1
  fi
  grep -q "stopped by signal" "$d/out" || { echo "SIG$sig: no stop line"; cat "$d/out"; status=1; }
  rm -rf "$d"
done
exit $status

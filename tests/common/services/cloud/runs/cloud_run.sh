#!/usr/bin/env bash
# Two headless runs on the real network against the stand-in server: the first signs in with
# PKCE and lists, uploads and downloads; the second finds the stored tokens and asks for no
# authorisation. No token, code or secret reaches any output.
set -euo pipefail
standin=$1 velbora=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$work/docs
mkdir -p "$docs"
fail() { echo "FAIL: $*"; cat "$work"/out*.txt 2>/dev/null; exit 1; }
# Both runs under one stand-in server, which keeps the tokens it issued in memory.
status=0
"$standin" --documents "$docs" --max-seconds 100 -- bash -c '
  "$1" --headless --network real --documents "$2" --script "$3/cloud_signin.txt" > "$4/out1.txt" 2>&1 &&
  "$1" --headless --network real --documents "$2" --script "$3/cloud_stored.txt" > "$4/out2.txt" 2>&1
' run "$velbora" "$docs" "$here" "$work" || status=$?
[ "$status" -eq 0 ] || fail "the runs exited with $status"
for out in out1.txt out2.txt; do
  tail -1 "$work/$out" | grep -qx "script passed" || fail "$out: the script did not pass"
done

grep -q "opening the cloud sign-in in the browser" "$work/out1.txt" || fail "no sign-in in run 1"
grep -q 'dropbox.listFolder done: 200 .*"run.txt"' "$work/out1.txt" || fail "the listing lacks run.txt"
[ "$(stat -c %a "$docs/cloud_tokens.json")" = 600 ] || fail "the token file is not mode 0600"
grep -qx "opening the cloud sign-in in the browser" "$work/out2.txt" && fail "run 2 signed in again"
grep -qx "true" "$work/out2.txt" || fail "run 2 has no access"
grep -q 'dropbox.listFolder done: 200 .*"run.txt"' "$work/out2.txt" || fail "run 2 could not list"

# The stand-in's codes and tokens are "code-N-...", "access-N-..." and "refresh-N-...".
if grep -Eq '(code|access|refresh)-[0-9]+-[0-9]+|pretend-app-secret' "$work"/out*.txt; then
  fail "a code or token reached the output"
fi
echo "cloud run: signed in with PKCE, listed, uploaded, downloaded; the second run used the stored tokens"

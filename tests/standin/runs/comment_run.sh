#!/usr/bin/env bash
# Runs the game headless on the real network against the stand-in server, as a Windows device,
# and checks the server's journal and that no configured secret reaches any output.
set -euo pipefail
standin=$1 velbora=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$work/docs
mkdir -p "$docs"
cat > "$docs/Services.json" <<'JSON'
{"server": {"access": ["Zkqwxyv", "Secnd77"]},
 "developer": {"devices": ["feedfacefeedface"], "modeCode": "QZXV", "debugCode": "dbg7code"}}
JSON
echo '{"alias": "bob", "note": "@STANDIN@"}' > "$docs/Defaults.json"
echo '{"sendComment": ["invalid", "invalid", "invalid", "invalid", "ok"]}' > "$work/replies.json"

status=0
"$standin" --documents "$docs" --replies "$work/replies.json" --journal "$work/journal.txt" \
  --max-seconds 100 -- "$velbora" --headless --network real --platform win32 \
  --documents "$docs" --script "$here/comment.txt" > "$work/out.txt" 2>&1 || status=$?
fail() { echo "FAIL: $*"; cat "$work/out.txt"; exit 1; }
[ "$status" -eq 0 ] || fail "the run exited with $status"
tail -1 "$work/out.txt" | grep -qx "script passed" || fail "the script did not pass"

posts=$(grep -c '"path":"/cgi-bin/sendComment.py"' "$work/journal.txt" || true)
[ "$posts" -eq 5 ] || fail "expected 5 comment posts, the server saw $posts"
[ "$(grep -c '"path":' "$work/journal.txt")" -eq 5 ] || fail "requests other than the comment"
[ "$(grep -o '"body":"[^"]*"' "$work/journal.txt" | sort -u | wc -l)" -eq 1 ] || fail "the re-sends differ from the first"
line=$(grep -m1 '/cgi-bin/sendComment.py' "$work/journal.txt")
for field in '\["game","Velbora"\]' '\["app","Velbora"\]' '\["alias","bob"\]' \
  '\["topic","none"\]' '\["comment","Hello from the host@@@ really::1.23::'; do
  echo "$line" | grep -q "$field" || fail "the post lacks $field: $line"
done
echo "$line" | grep -q '"isok"' && fail "the comment post carries an access value"
grep -q '127.0.0.1' "$docs/Defaults.json" || fail "the settings marker was not replaced"
for secret in Zkqwxyv Secnd77 feedfacefeedface QZXV dbg7code; do
  if grep -q "$secret" "$work/out.txt" "$work/journal.txt"; then fail "output holds $secret"; fi
done
grep -q '"realuser"' "$docs/Defaults.json" || fail "the mode code did not turn developer mode on"
echo "comment run: five sends, the alert after the fifth, no secret in any output"

#!/usr/bin/env bash
# Runs the game headless on the real network against the stand-in server serving the quiz
# content of content_site/ (with pictures the build drew), and checks what was stored and asked.
set -euo pipefail
standin=$1 velbora=$2 here=$3 resources=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=$work/docs site=$work/site
mkdir -p "$docs" "$site/images/circular" "$work/tmp"
cp -r "$here/content_site/." "$site/"
cp "$resources/common/pics/trade_icon.png" "$site/images/circular/trade.png"
cp "$resources/images/agriculture.jpg" "$site/images/circular/farm.jpg"
cat > "$docs/Defaults.json" <<'JSON'
{"alias": "bob", "server": "http://@STANDIN@/school/Harbours.TSV",
 "imageServer": "http://@STANDIN@/images/circular/"}
JSON

status=0
(cd "$work" && TMPDIR="$work/tmp" "$standin" --documents "$docs" --content "$site" --journal "$work/journal.txt" \
  --max-seconds 100 -- "$velbora" --headless --network real --size 1920x1200 \
  --documents "$docs" --script "$here/content.txt") > "$work/out.txt" 2>&1 || status=$?
fail() { echo "FAIL: $*"; cat "$work/out.txt"; exit 1; }
[ "$status" -eq 0 ] || fail "the run exited with $status"
tail -1 "$work/out.txt" | grep -qx "script passed" || fail "the script did not pass"

for f in Trade_data.json Ship_Names_data.json Harbours_data.json; do
  [ -s "$docs/$f" ] || fail "$f was not stored"
done
cmp -s "$docs/Trade_data.json" "$site/content/Trade_data.json" || fail "Trade_data.json differs"
asked() { grep -c "\"path\":\"$1\"" "$work/journal.txt" || true; }
[ "$(asked /content/QVVelboraMsg.txt)" -eq 2 ] || fail "expected two message checks"
grep -q '"latestDevMsg": *3' "$docs/Defaults.json" || fail "the message number was not saved"
[ "$(asked /school/Harbours.TSV)" -eq 1 ] || fail "the user topic file was not fetched once"
for pic in trade.png farm.jpg; do
  [ "$(asked /images/circular/$pic)" -eq 1 ] || fail "$pic was not fetched exactly once"
done
[ "$(grep -c '^images loaded: farm, trade.png$' "$work/out.txt")" -eq 2 ] || fail "two batches did not both load"
grep -q 'Harbours' "$docs/Defaults.json" || fail "the topic list lacks the imported topic"
for shot in grid_page1.png grid_page2.png; do [ -s "$work/$shot" ] || fail "no $shot"; done
[ -z "${CONTENT_RUN_SHOTS:-}" ] || cp "$work"/grid_page*.png "$CONTENT_RUN_SHOTS"/
echo "content run: topics stored and listed, the message once, the import, the cached batch, two grid pages"

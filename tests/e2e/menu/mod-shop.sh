#!/usr/bin/env bash
# Plays the mod-shop script on a fresh profile, then checks the dumped store: the car that was
# modified holds its ownership keys and stored colour, and no other car of the catalogue owns any.
# usage: mod-shop.sh GAME SCRIPT
set -u
game=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$game" --headless --profile "$work/profile.db" --seed 1 --ads off --script "$script" \
  --dump-prefs >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
if [ "$status" -ne 0 ]; then
  echo "the script failed with status $status"
  exit 1
fi
tail -n 1 "$work/out" | python3 -c '
import json, sys
prefs = json.loads(sys.stdin.read())
golf = "0-VW-Golf(Clone)"
for key in ["OwnedColorBlue", "OwnedWheel3", "OwnedCaliper2", "OwnedSticker4",
            "OwnedCamber-4-2", "OwnedSusp0.10.1"]:
    assert prefs.get(golf + key) == 1, "missing " + golf + key
assert isinstance(prefs.get(golf + "BodyColor"), str), "the picked blue is not stored"
others = [k for k in prefs if "Owned" in k and not k.startswith(golf) and not k.endswith(")Owned")]
assert not others, "other cars own items: " + ", ".join(others)
print("store checked")
'

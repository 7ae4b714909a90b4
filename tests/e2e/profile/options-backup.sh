#!/usr/bin/env bash
# The options panel's profile backup row, played through taps: export on one profile, import on
# a fresh one (keeping its old profile beside it), and a refused file on a third.
# usage: options-backup.sh GAME EXPORT_SCRIPT IMPORT_SCRIPT REFUSED_SCRIPT
set -u
game=$1 exporting=$2 importing=$3 refusing=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/home" "$work/old" "$work/new" "$work/other"
play() {  # play PROFILE SCRIPT
  HOME="$work/home" "$game" --headless --ads off --seed 1 --profile "$1" --script "$2" \
    >"$work/out" 2>&1
  status=$?
  cat "$work/out"
  [ "$status" -eq 0 ] || fail "$(basename "$2") on $(basename "$(dirname "$1")"): exit $status"
}

play "$work/old/profile.db" "$exporting"
grep -q '"Currency": {"kind":"integer","value":48250}' "$work/home/rushline-profile.json" ||
  fail "the exported file does not hold the coins"
play "$work/new/profile.db" "$importing"
ls "$work"/new/profile.db.before-import-* >/dev/null 2>&1 || fail "the old profile was not kept"

sed -i 's/"Currency": {"kind":"integer","value":48250}/"Currency": {"kind":"float","value":1e9}/' \
  "$work/home/rushline-profile.json"
play "$work/other/profile.db" "$refusing"
grep -q 'holds a float, but the game keeps it as an integer' "$work/out" ||
  fail "the log does not give the reason"
! ls "$work"/other/profile.db.before-import-* >/dev/null 2>&1 || fail "a refused import kept a copy"
echo "options backup OK"

#!/usr/bin/env bash
# Export a played profile and import it into a fresh one: both dump the same store. Then a
# truncated, a non-JSON, a 10 MB and a wrong-kind file are each refused with the profile byte for
# byte unchanged and nothing new beside it.
# usage: profile-backup.sh GAME PLAY_SCRIPT QUIT_SCRIPT
set -u
game=$1 play=$2 quit=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
dump() {  # dump PROFILE: the game keys as the game prints them
  "$game" --headless --profile "$1" --seed 1 --script "$quit" --dump-prefs 2>/dev/null | tail -1
}

mkdir "$work/old" "$work/new"
"$game" --headless --profile "$work/old/profile.db" --seed 1 --script "$play" >"$work/play.log" 2>&1 ||
  { cat "$work/play.log"; fail "the play script failed"; }
"$game" --profile "$work/old/profile.db" --export-profile "$work/profile.json" ||
  fail "export failed"
grep -q '"Currency": {"kind":"integer","value":48250}' "$work/profile.json" ||
  fail "the export does not hold the coins with their kind"
"$game" --profile "$work/new/profile.db" --import-profile "$work/profile.json" ||
  fail "import into a fresh profile failed"
old=$(dump "$work/old/profile.db")
new=$(dump "$work/new/profile.db")
echo "old: $old"
echo "new: $new"
[ -n "$old" ] && [ "$old" = "$new" ] || fail "the imported profile dumps differently"
echo "$new" | grep -q '"TotalDistance":12.75' || fail "the played keys are not in the dump"

# The files a refused import must leave alone, with their bytes.
snapshot() { (cd "$work/new" && ls -A && sha256sum -- *) }
before=$(snapshot)
head -c 300 "$work/profile.json" >"$work/truncated.json"
printf 'Currency=99999999\n' >"$work/not-json.json"
head -c 10485760 /dev/zero | tr '\0' ' ' >"$work/ten-mb.json"
sed 's/"Currency": {"kind":"integer","value":48250}/"Currency": {"kind":"string","value":"99999999"}/' \
  "$work/profile.json" >"$work/wrong-kind.json"
grep -q '"Currency": {"kind":"string"' "$work/wrong-kind.json" || fail "wrong-kind file not made"
for bad in truncated not-json ten-mb wrong-kind; do
  "$game" --profile "$work/new/profile.db" --import-profile "$work/$bad.json" >"$work/out" 2>&1
  status=$?
  cat "$work/out"
  [ "$status" -eq 1 ] || fail "$bad: exit status $status, expected 1"
  grep -q "Profile not imported.*The profile is unchanged." "$work/out" || fail "$bad: no clear message"
  [ "$(snapshot)" = "$before" ] || fail "$bad: the profile's files changed"
done
grep -q 'holds a string, but the game keeps it as an integer' "$work/out" ||
  fail "the wrong-kind refusal does not name the kinds"
[ "$(dump "$work/new/profile.db")" = "$new" ] || fail "the profile reads differently after refusals"
echo "profile backup OK"

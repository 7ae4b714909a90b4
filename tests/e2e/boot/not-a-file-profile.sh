#!/usr/bin/env bash
# A directory or a FIFO at the profile path is refused and left where it is; the game plays on
# and tells the player on screen that progress is not being saved.
set -u
game=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Documents"
echo "kept" >"$work/Documents/letter.txt"
mkfifo "$work/pipe"
for target in "$work/Documents" "$work/pipe"; do
  "$game" --headless --profile "$target" --script "$script" --dump-ui >"$work/out" 2>&1
  status=$?
  cat "$work/out"
  [ "$status" -eq 0 ] || { echo "$target: exit status $status"; exit 1; }
  grep -q 'not a regular file; it is refused and left alone' "$work/out" ||
    { echo "$target: no refusal in the log"; exit 1; }
  grep -q '"text":"PROGRESS IS NOT BEING SAVED"' "$work/out" ||
    { echo "$target: the player was not told"; exit 1; }
done
[ "$(cat "$work/Documents/letter.txt")" = "kept" ] || { echo "the folder was changed"; exit 1; }
[ -p "$work/pipe" ] || { echo "the FIFO is gone"; exit 1; }
[ "$(ls "$work" | sort | tr '\n' ' ')" = "Documents out pipe " ] ||
  { echo "something was moved or created: $(ls "$work")"; exit 1; }

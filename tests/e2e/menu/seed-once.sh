#!/usr/bin/env bash
# Runs the first-launch script and then the second-launch script on one profile.
# usage: seed-once.sh GAME FIRST_SCRIPT SECOND_SCRIPT
set -u
game=$1 first=$2 second=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$first" "$second"; do
  "$game" --headless --profile "$work/profile.db" --seed 1 --script "$script" >"$work/out" 2>&1
  status=$?
  cat "$work/out"
  [ "$status" -eq 0 ] || { echo "$script: exit status $status"; exit 1; }
done
exit 0

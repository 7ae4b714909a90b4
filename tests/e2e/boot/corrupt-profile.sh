#!/usr/bin/env bash
# A profile that is not a database is moved aside with a log line, and the game starts anyway.
set -u
game=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 4096 /dev/urandom >"$work/profile.db"
"$game" --headless --profile "$work/profile.db" --script "$script" --dump-prefs >"$work/out" 2>&1
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
ls "$work"/profile.db.corrupt-* >/dev/null 2>&1 || { echo "the corrupt profile was not kept aside"; exit 1; }
grep -q '"Currency":3500' "$work/out" || { echo "the fresh profile was not seeded"; exit 1; }

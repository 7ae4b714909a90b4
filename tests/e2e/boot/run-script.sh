#!/usr/bin/env bash
# Runs the game headless on a script and checks its exit status and, optionally, what it printed.
# usage: [SEED=N] [PROFILE=FILE] run-script.sh GAME SCRIPT EXPECTED_STATUS [PATTERN] [-- extra game options]
set -u
game=$1 script=$2 expected=$3 pattern=${4:-}
shift 4 2>/dev/null || shift $#
[ "${1:-}" = "--" ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile=${PROFILE:-$work/profile.db}
"$game" --headless --profile "$profile" --seed "${SEED:-1}" --script "$script" "$@" >"$work/out" 2>&1
status=$?
cat "$work/out"
if [ "$status" -ne "$expected" ]; then
  echo "exit status $status, expected $expected"
  exit 1
fi
if [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$work/out"; then
  echo "output does not match: $pattern"
  exit 1
fi
exit 0

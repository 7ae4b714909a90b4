#!/usr/bin/env bash
# The relay reads its settings file: the shipped one starts it (the command line's port taking
# precedence) with its log on standard output; a bad value or an unknown name stops it at once.
# usage: relay-settings.sh RELAY SHIPPED_SETTINGS
set -u
relay=$1 shipped=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$relay" --config "$shipped" --port 0 >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 50); do
  grep -q "relay: listening on 0.0.0.0:" "$work/out" && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
cat "$work/out" "$work/err"
grep -q "relay: listening on 0.0.0.0:" "$work/out" || fail "no listening line on standard output"
! grep -q "0.0.0.0:7777" "$work/out" || fail "the command line's port did not take precedence"
grep -q "relay: stopped" "$work/out" || fail "no stop line after SIGTERM"
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ ! -s "$work/err" ] || fail "the relay wrote to standard error"

printf 'port = 0\nmax-rooms = 0\n' >"$work/no-rooms.conf"
timeout 10 "$relay" --config "$work/no-rooms.conf" >"$work/out" 2>&1 && fail "started with no rooms"
grep -q "room count must be at least 1" "$work/out" || { cat "$work/out"; fail "no reason given"; }

printf 'port = 0\nmax-romos = 10\n' >"$work/typo.conf"
timeout 10 "$relay" --config "$work/typo.conf" >"$work/out" 2>&1 && fail "started with an unknown setting"
grep -q "max-romos" "$work/out" || { cat "$work/out"; fail "the unknown setting was not named"; }
echo "relay settings OK"

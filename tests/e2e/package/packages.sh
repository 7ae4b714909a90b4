#!/usr/bin/env bash
# Builds the Debian packages from the build folder, unpacks the game's into a fresh folder and
# boots it to the menu from there with no environment at all, then checks the desktop entry, the
# AppStream metadata, the relay's package and its systemd unit.
# usage: packages.sh BUILD_FOLDER BOOT_SCRIPT
set -u
build=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
game=$(ls "$work"/packages/rushline_*.deb 2>/dev/null)
relay=$(ls "$work"/packages/rushline-relay_*.deb 2>/dev/null)
[ -f "$game" ] || fail "no game package"
[ -f "$relay" ] || fail "no relay package"

# Every declared dependency is a real package, installed here, so dpkg -i would accept the game.
for deb in "$game" "$relay"; do
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$(basename "$deb"): Depends: $depends"
  [ -n "$depends" ] || fail "$(basename "$deb") declares no dependencies"
  for dep in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//' | tr -d ' '); do
    dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q 'install ok installed' ||
      fail "$(basename "$deb") depends on $dep, which is not installed"
  done
done
dpkg-deb -f "$game" Depends | grep -q libsdl2 || fail "the game does not depend on SDL2"
dpkg-deb -f "$relay" Depends | grep -q libenet || fail "the relay does not depend on ENet"

root="$work/root"
dpkg-deb -x "$game" "$root"
[ -f "$root/usr/share/doc/rushline/copyright" ] || fail "the game ships no licence"
env -i "$root/usr/bin/rushline" --headless --profile "$work/home/profile.db" --seed 1 \
  --script "$script" >"$work/boot.log" 2>&1
status=$?
cat "$work/boot.log"
[ "$status" -eq 0 ] || fail "the installed game exited with $status"
! grep -q "using defaults" "$work/boot.log" || fail "the installed game did not find its data"

desktop=$(ls "$root"/usr/share/applications/*.desktop)
desktop-file-validate "$desktop" || fail "desktop-file-validate"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli"

dpkg-deb -x "$relay" "$work/relay"
dpkg-deb -e "$relay" "$work/relay-control"
unit="$work/relay/usr/lib/systemd/system/rushline-relay.service"
grep -qx 'ExecStart=/usr/bin/rushline-relay --config /etc/rushline/relay.conf' "$unit" ||
  fail "the packaged unit does not start the packaged relay on its settings"
[ -f "$work/relay/etc/rushline/relay.conf" ] || fail "the relay package has no settings file"
grep -qx /etc/rushline/relay.conf "$work/relay-control/conffiles" ||
  fail "the relay's settings are not a conffile, an upgrade would overwrite them"
for script in postinst prerm postrm; do
  [ -x "$work/relay-control/$script" ] || fail "the relay package has no $script"
  sh -n "$work/relay-control/$script" || fail "$script is not a valid shell script"
done

# systemd checks that the program a unit starts exists, so the unit verified is the one a plain
# install writes for its own prefix.
cmake --install "$build" --component relay --prefix "$work/prefix" >/dev/null ||
  fail "cmake --install"
systemd-analyze verify "$work/prefix/lib/systemd/system/rushline-relay.service" ||
  fail "systemd-analyze verify"
echo "packages OK"

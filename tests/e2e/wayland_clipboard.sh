#!/usr/bin/env bash
# On a Wayland desktop without a clipboard manager (a headless sway), an address copied on
# the Donate screen can still be pasted after the panel has ended, served by a detached
# wl-copy until another program takes the clipboard. The copy is made with the keyboard
# (a Space on the QR code), which the compositor requires of a program taking the
# clipboard; the accessibility bus moves the focus there.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
own_session_bus "$@"
enter_temp_dir
read_tree() { /usr/bin/python3 "$VZ_SOURCE_DIR/tests/e2e/read_tree.py" "$@"; }
monero=$(sed -n 's/.*kMoneroAddress = "\(.*\)";/\1/p' "$VZ_BIN_DIR/generated/links/links.h")
[ ${#monero} -eq 95 ] || fail "no Monero address in links.h"

# sway refuses to run as root: as root it runs as nobody, in a runtime folder of its own.
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$runtime"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
printf 'output HEADLESS-1 resolution 1366x768\n' > sway.conf
chmod a+r sway.conf
chmod a+x "$work"
env -i PATH=/usr/bin:/bin HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway -c "$work/sway.conf" >sway.log 2>&1 &
sway=$!
# The compositor's end ends its clients too, the clipboard keeper among them.
trap 'kill -9 $pid $sway 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -S "$runtime/wayland-1" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-1" ] || fail "sway did not start: $(tail -n 3 sway.log)"
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=wayland
export SWAYSOCK
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
unset DISPLAY

# The clipboard keepers of this compositor, however many.
keepers() {
  for p in $(pgrep -x wl-copy); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$runtime" && echo "$p"
  done
}
paste_is() {
  for _ in $(seq 30); do [ "$(wl-paste -n 2>/dev/null)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}

printf before | wl-copy >/dev/null 2>&1
paste_is before || fail "wl-copy does not work on this compositor"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$PANEL" /d >panel.log 2>&1 &
pid=$!
read_tree press "Donate :)" Monero || exit 1
read_tree focus "Donate :)" "Copy the Monero address" || exit 1
# A virtual keyboard's first key is lost unless the compositor has had a moment for it.
wtype -s 500 -k space
paste_is "$monero" || fail "the clipboard holds \"$(wl-paste -n 2>&1)\", not the Monero address"
echo "ok: Space on the Monero QR code copies the address"

swaymsg -q '[title="Donate :\)"] kill'
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS: $(cat panel.log)"
paste_is "$monero" || fail "after the end the clipboard holds \"$(wl-paste -n 2>&1)\""
[ -n "$(keepers)" ] || fail "no wl-copy keeps the clipboard"
echo "ok: the address can be pasted after the program has ended, served by wl-copy"

printf after | wl-copy >/dev/null 2>&1
paste_is after || fail "another program's text does not reach the clipboard"
for _ in $(seq 20); do [ "$(keepers | wc -l)" -le 1 ] && break; sleep 0.1; done
[ "$(keepers | wc -l)" -le 1 ] || fail "the panel's keeper still runs after another program took over"
echo "ok: the keeper ends when another program takes the clipboard"

#!/usr/bin/env bash
# xmplay on a terminal (tmux): one status line rewritten in place, space pauses (the
# position stops), the right arrow goes to the next order entry, q quits with status 0,
# and Ctrl-C ends it with status 130 and the terminal's settings as they were.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir
command -v tmux >/dev/null || { echo "skip: tmux is not installed"; exit 0; }

PLAY="$VZ_BIN_DIR/tools/xmplay/xmplay"
cp "$VZ_SOURCE_DIR/resources/songs/about.xm" song.xm
socket="vz-xmplay-$$"
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 12 \
  "env SDL_AUDIODRIVER=dummy PS1='$ ' bash --norc --noprofile"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

screen() { tmux -L "$socket" capture-pane -p; }
keys() { tmux -L "$socket" send-keys "$@"; }
# The status lines on the screen: "m:ss / 3:27  order:row  title ...".
status_lines() { screen | grep -E '^[0-9]+:[0-9]{2} / 3:27  [0-9]{2}:[0-9]{2}  vizmora about'; }
position() { status_lines | tail -n1 | awk '{ print $4 }'; }
# wait_for REGEX: waits up to 5 s for the screen to show it.
wait_for() {
  for _ in $(seq 50); do screen | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the screen never showed /$1/: $(screen)"
}

keys "cd '$work' && stty -a >before.txt && clear" Enter
keys "$PLAY song.xm 2>/dev/null; echo status=\$?" Enter
wait_for '^0:0[1-9] / 3:27'
sleep 0.5
[ "$(status_lines | wc -l)" = 1 ] || fail "not one status line: $(screen)"
echo "ok: one status line: $(status_lines)"

keys Space
wait_for 'paused'
first=$(position)
sleep 0.6
[ "$(position)" = "$first" ] || fail "paused, the position moved from $first to $(position)"
keys Space
sleep 0.6
[ "$(position)" != "$first" ] || fail "resumed, the position stayed at $first"
echo "ok: space pauses at $first and resumes"

order=$(position | cut -d: -f1)
keys Right
wait_for "  $(printf '%02d' $((10#$order + 1))):[0-9]{2}  "
echo "ok: the right arrow goes from entry $order to the next"

keys q
wait_for '^status=0$'
echo "ok: q quits with status 0"

# A command list ends where one of its commands dies by Ctrl-C: ask for the status apart.
keys "clear" Enter
keys "$PLAY song.xm 2>/dev/null" Enter
wait_for '^0:0[1-9] / 3:27'
keys C-c
keys "echo status=\$?" Enter
wait_for '^status=130$'
keys "stty -a >after.txt; echo saved" Enter
wait_for '^saved$'
diff before.txt after.txt >/dev/null || fail "the terminal was left changed: $(diff before.txt after.txt)"
echo "ok: Ctrl-C ends with status 130 and the terminal as it was"

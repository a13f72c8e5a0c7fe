#!/usr/bin/env bash
# xmplay on a terminal (tmux): one status line rewritten in place, space pauses (the
# position stops), the right arrow goes to the next order entry, q quits with status 0,
# and Ctrl-C ends it with status 130 and the terminal's settings as they were. With two
# songs: their numbers, n and p, the key list, and Escape, which quits when alone but
# not as the start of another key's sequence, with a missing song between them that
# is named once and skipped both ways.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir
command -v tmux >/dev/null || { echo "skip: tmux is not installed"; exit 0; }

PLAY="$VZ_BIN_DIR/tools/xmplay/xmplay"
cp "$VZ_SOURCE_DIR/resources/songs/about.xm" song.xm
cp "$VZ_SOURCE_DIR/resources/songs/donate.xm" donate.xm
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

# The last status line of a list: "N/2  m:ss / m:ss  order:row  title ...".
last_song() { screen | grep -E '^[13]/3  [0-9]+:[0-9]{2} / ' | tail -n1; }
wait_for_song() {
  for _ in $(seq 50); do last_song | grep -qE "$1" && return 0; sleep 0.1; done
  fail "the last status line never showed /$1/: $(screen)"
}
keys "clear" Enter
keys "$PLAY song.xm missing.xm donate.xm 2>err.txt; echo status=\$?" Enter
wait_for_song '^1/3  0:0[0-9] / 3:27  [0-9]{2}:[0-9]{2}  vizmora about  vol 100%'
keys +
keys n
wait_for_song '^3/3  0:0[0-9] / 2:20  [0-9]{2}:[0-9]{2}  vizmora donate  vol 110%'
keys p
wait_for_song '^1/3  0:0[0-9] / 3:27  00:[0-9]{2}  vizmora about'
echo "ok: n and p go to the next and previous song, the volume kept: $(last_song)"

keys h
wait_for '^  q, Escape +quit$'
wait_for_song '^1/3  '
echo "ok: h lists the keys and the status line goes on below"

# Up and F1 are escape sequences of keys xmplay does not use: nothing happens.
keys Up F1
sleep 0.5
! screen | grep -q '^status=' || fail "an escape sequence quit xmplay: $(screen)"
keys Escape
wait_for '^status=1$'
echo "ok: other keys' sequences are not Escape, which quits alone (status 1: a song was missing)"
[ "$(grep -c 'missing.xm' err.txt)" = 1 ] || fail "the missing song was not named once: $(cat err.txt)"
echo "ok: the missing song was named once and skipped both ways"

keys "clear" Enter
keys "$PLAY -q song.xm; echo status=\$?" Enter
sleep 0.5
keys n
wait_for '^status=0$'
echo "ok: n on the last song ends with status 0"

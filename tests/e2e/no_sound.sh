#!/usr/bin/env bash
# "/a" without a sound device (ALSA asked for a device it does not have, which it
# complains about on standard error): the song runs on a silent clock, so the show leaves
# its first scene (red lines) for the second (blue lines) on time; the panel says in one
# line that the sound is off and why, and nothing of the sound library's own is printed.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

# Qt's one line about a missing runtime folder is not the panel's.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SDL_AUDIODRIVER=alsa AUDIODEV=vizmora-no-such-device "$PANEL" /a 2>err.txt &
pid=$!
id=$(wait_window "About Vizmora 3.26+") || fail "no About window: $(cat err.txt)"

# Mean red and blue of the frame, in per mille.
colours() { convert "$1" -format "%[fx:int(1000*mean.r+0.5)] %[fx:int(1000*mean.b+0.5)]" info:; }

sleep 0.5
import -window "$id" first.png
read -r red blue <<<"$(colours first.png)"
[ "$red" -gt "$blue" ] || fail "the first scene is not red (red $red‰, blue $blue‰)"
echo "ok: the first scene draws red lines (red $red‰, blue $blue‰)"

# Row 20 of the song, where the second scene starts, is heard 2.7 s after the start.
second=""
for _ in $(seq 30); do
  sleep 0.5
  import -window "$id" shot.png
  read -r red blue <<<"$(colours shot.png)"
  if [ "$blue" -gt $((red + 10)) ]; then second=yes; break; fi
done
[ -n "$second" ] || fail "the show stays in its first scene (red $red‰, blue $blue‰)"
echo "ok: the show moved on to the second scene (red $red‰, blue $blue‰)"

"$WM_CLOSE" "$id"
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
echo "ok: closing ends the program with status 0"

! grep -q "ALSA lib" err.txt || fail "the sound library's own lines were printed: $(cat err.txt)"
[ "$(wc -l <err.txt)" = 1 ] && grep -q "^vizmora-panel: sound is off: ..*" err.txt ||
  fail "expected one line saying the sound is off, got: $(cat err.txt)"
echo "ok: one line on standard error: $(cat err.txt)"

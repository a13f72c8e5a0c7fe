#!/usr/bin/env bash
# "/a": the About screen animates (a frame that is not black and changes within a
# second), its song plays (the audio written by SDL's disk driver is not silent), and
# closing the window ends the program with status 0.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$PANEL" /a &
pid=$!
id=$(wait_window "About Vizmora 3.26+") || fail "no About window"
sleep 1.5

import -window "$id" shot1.png
sleep 1
import -window "$id" shot2.png
lit=$(convert shot1.png -colorspace gray -threshold 10% -format "%[fx:int(mean*w*h+0.5)]" info:)
[ "$lit" -gt 2000 ] 2>/dev/null || fail "the frame is black ($lit pixels lit)"
echo "ok: $lit pixels of the frame are lit"
changed=$(compare -metric AE -fuzz 5% shot1.png shot2.png null: 2>&1)
[ "${changed%%.*}" -gt 2000 ] 2>/dev/null || fail "the frame does not change ($changed pixels changed)"
echo "ok: $changed pixels changed between two screenshots a second apart"

"$WM_CLOSE" "$id"
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
echo "ok: closing ends the program with status 0"

[ -s audio.raw ] || fail "no audio was written"
peak=$(sox -t raw -r 48000 -e signed -b 16 -c 2 audio.raw -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p')
awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }' || fail "the audio is silent (peak $peak)"
echo "ok: the song plays (peak amplitude $peak)"
